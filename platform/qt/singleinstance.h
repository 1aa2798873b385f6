// One running instance per user and settings place. The first start listens
// on a local socket in a directory only this user can enter; a later start
// finds it there, asks it to come forward and ends. A lock held for the
// whole run tells a live instance from a socket file that a crash left
// behind. A second lock, ".orvale.lock" in the settings place itself, keeps
// two instances off one place even where they find no common private
// directory (another user made /tmp/orvale-UID first, or the two starts
// have different runtime directories). The lock names the socket of the
// instance that holds it, so a later start with another runtime directory
// still finds the first and asks it forward; where the first has no
// socket at all, the later one waits for it and ends as Busy.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QSocketNotifier;

class TSingleInstance : public QObject {
  Q_OBJECT
public:
  enum class TRole {
    Primary,    // this process is the running instance
    Secondary,  // another instance runs and was asked to come forward
    Busy,       // another instance holds the lock but does not answer
    Failed,     // no private place for the channel nor a lock; see Error()
  };

  // The most connections held at once, and how long one may take to send
  // its request: idle ones must not take the handles the program's saves
  // need.
  static constexpr int kMostPeers = 8;
  static constexpr int kPeerTimeoutMs = 1000;

  // directory: where the socket lives; empty for the user's runtime
  // directory. It must belong to this user and be closed to everyone else.
  // (Windows: the pipe's name is of this user's; a directory given makes it
  // another name.)
  // place: what one instance stands for (the canonical path of its settings
  // place); instances of different places do not meet. When it names a
  // folder that passes the settings place rule, the place lock is taken in
  // it.
  explicit TSingleInstance(QString directory = {}, QString place = {}, QObject* parent = nullptr);
  ~TSingleInstance() override;

  // Becomes the running instance, or asks the running one to come forward.
  // Waits at most waitMs for an instance that is still starting up.
  TRole Claim(int waitMs = 5000);

  QString SocketPath() const { return socket_path_; }
  // The socket's name in the directory for a place: a hash of the place, so
  // any path gives a short name.
  static QString SocketName(const QString& place);
  // Why Claim failed; after Primary, why a later start cannot reach this
  // one (no private directory: only the place lock holds), else empty.
  QString Error() const { return error_; }

  // The user's runtime directory (XDG_RUNTIME_DIR, else a 0700 directory of
  // the user's own under /tmp), checked to be private; empty with a reason
  // in *error when no such directory can be had. Windows: the pipes' own
  // namespace, "//./pipe".
  static QString PrivateDirectory(QString* error);

signals:
  // Another start asked this instance to bring its window forward.
  void activationRequested();

private:
  bool TryForward(const QString& path, int timeoutMs);
  bool TryPlaceLock();
  bool Listen();

  QString directory_;
  QString place_;
  QString socket_path_;
  QString lock_path_;
  QString error_;
#ifdef _WIN32
  // The channel is a named pipe of this user's (its name carries the user's
  // SID, its access list lets nobody else in), one connection at a time:
  // whoever made its first instance is the running one, and the name goes
  // with the process, so a crash leaves nothing behind. The place lock is
  // ".orvale.lock" opened for nobody else to open.
  void PipeEvent();
  void Disconnect();
  struct TPipe;
  std::unique_ptr<TPipe> pipe_;
  void* place_lock_ = nullptr;
#else
  bool TryLock();
  // Where the place's running instance listens: written into its lock,
  // read by a later start that has another runtime folder.
  void RecordSocket();
  QString RecordedSocket() const;
  void Accept();
  void Answer(int peer);
  void Drop(int peer);
  void ListenAgainLater();

  int lock_fd_ = -1;
  int place_lock_fd_ = -1;
  // The channel is a plain Unix-domain socket on the event loop: the short
  // request and answer need nothing of a network library, which would cost
  // every start its loading.
  int listen_fd_ = -1;
  QSocketNotifier* listener_ = nullptr;
  struct TPeer;
  using TPeerHandle = std::unique_ptr<TPeer>;
  std::vector<TPeerHandle> peers_;
  quint64 next_peer_ = 0;
#endif
};
