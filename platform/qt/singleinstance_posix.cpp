#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/paths.h"
#include "platform/qt/singleinstance.h"

namespace {

constexpr const char* kSocketName = "orvale-instance";
constexpr QByteArrayView kShowRequest = "show\n";
constexpr QByteArrayView kShowAnswer = "ok\n";
// Only the one short request is understood; a peer that sends more is cut.
constexpr qsizetype kLongestRequest = 64;

QString SystemError(const QString& what, int error) {
  return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(error)));
}

// The socket's address; false when the path does not fit.
bool SocketAddress(const QString& path, sockaddr_un* address) {
  const QByteArray native = QFile::encodeName(path);
  *address = {};
  address->sun_family = AF_UNIX;
  if (native.isEmpty() || native.size() >= qsizetype(sizeof address->sun_path)) return false;
  std::memcpy(address->sun_path, native.constData(), size_t(native.size()));
  return true;
}

// Waits until the descriptor is ready for `events` or the deadline passes.
bool WaitFor(int fd, short events, const QDeadlineTimer& deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, int(std::max<qint64>(0, deadline.remainingTime())));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR || deadline.hasExpired()) return false;
  }
}

struct TDescriptor {
  int fd;
  ~TDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// A directory of this user's own that nobody else may enter or change.
bool IsPrivateDirectory(const QString& path, QString* why) {
  const std::string fault = PrivateDirectoryFault(QFile::encodeName(path).toStdString());
  if (!fault.empty()) *why = QString::fromLocal8Bit(fault.c_str());
  return fault.empty();
}

}  // namespace

struct TSingleInstance::TPeer {
  int fd = -1;
  quint64 id = 0;  // fds are reused; the time-out names its peer by this
  QSocketNotifier* notifier = nullptr;
  QByteArray received;
};

TSingleInstance::TSingleInstance(QString directory, QString place, QObject* parent)
    : QObject(parent), directory_(std::move(directory)), place_(std::move(place)) {}

QString TSingleInstance::SocketName(const QString& place) {
  if (place.isEmpty()) return QLatin1String(kSocketName);
  const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(place), QCryptographicHash::Sha256);
  return QLatin1String(kSocketName) + QLatin1Char('-') + QString::fromLatin1(hash.toHex().left(16));
}

TSingleInstance::~TSingleInstance() {
  for (const auto& peer : peers_) ::close(peer->fd);
  if (listen_fd_ >= 0) {
    ::close(listen_fd_);
    ::unlink(QFile::encodeName(socket_path_).constData());
  }
  // Released last: until here, a later start finds this instance's socket.
  if (lock_fd_ >= 0) ::close(lock_fd_);
  if (place_lock_fd_ >= 0) ::close(place_lock_fd_);
}

QString TSingleInstance::PrivateDirectory(QString* error) {
  QString why;
  if (const std::string runtime = PrivateRuntimeDirectory(); !runtime.empty())
    return QFile::decodeName(runtime.c_str());
  // No usable runtime directory: one of our own in /tmp, made private here.
  const QString dir = QStringLiteral("/tmp/orvale-%1").arg(geteuid());
  const QByteArray native = QFile::encodeName(dir);
  if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
    *error = QStringLiteral("%1: %2").arg(dir, QString::fromLocal8Bit(std::strerror(errno)));
    return {};
  }
  if (!IsPrivateDirectory(dir, &why)) {
    *error = why;
    return {};
  }
  return dir;
}

TSingleInstance::TRole TSingleInstance::Claim(int waitMs) {
  QString dir = directory_;
  QString why;
  if (dir.isEmpty()) dir = PrivateDirectory(&why);
  const bool channel = !dir.isEmpty() && IsPrivateDirectory(dir, &why);
  if (channel) {
    socket_path_ = dir + QLatin1Char('/') + SocketName(place_);
    lock_path_ = socket_path_ + QStringLiteral(".lock");
    // Whoever answers on the socket is the running instance.
    if (TryForward(socket_path_, 500)) return TRole::Secondary;
  }
  const bool place_lock =
      !place_.isEmpty() && QFileInfo(place_).isDir() && PlaceFault(QFile::encodeName(place_).toStdString()).empty();
  if (!channel && !place_lock) {
    error_ = why;
    return TRole::Failed;
  }

  QDeadlineTimer deadline(waitMs);
  for (;;) {
    const bool locked = !place_lock || TryPlaceLock();
    if (locked && (!channel || TryLock())) {
      if (!channel) {
        // Alone on the place, but no later start can reach this one.
        error_ = why;
        return TRole::Primary;
      }
      // Holding the lock, nobody else runs: a socket file there is stale.
      if (!Listen()) return TRole::Failed;
      RecordSocket();
      return TRole::Primary;
    }
    if (place_lock_fd_ >= 0) {
      ::close(place_lock_fd_);
      place_lock_fd_ = -1;
    }
    if (!error_.isEmpty()) return TRole::Failed;
    // A lock is held: an instance runs and may not listen yet.
    if (channel && TryForward(socket_path_, 100)) return TRole::Secondary;
    // The place's instance may listen elsewhere (another runtime folder):
    // its lock says where.
    if (place_lock && !locked) {
      const QString recorded = RecordedSocket();
      if (!recorded.isEmpty() && recorded != socket_path_ && TryForward(recorded, 100)) return TRole::Secondary;
    }
    if (deadline.hasExpired()) return TRole::Busy;
    QThread::msleep(50);
  }
}

void TSingleInstance::RecordSocket() {
  // The place's lock says where its instance listens, for a later start
  // with another runtime folder; nobody but this user can open it.
  if (place_lock_fd_ < 0) return;
  const QByteArray path = QFile::encodeName(socket_path_);
  if (::ftruncate(place_lock_fd_, 0) != 0) return;
  (void)!::pwrite(place_lock_fd_, path.constData(), size_t(path.size()), 0);
}

QString TSingleInstance::RecordedSocket() const {
  const QByteArray lock = QFile::encodeName(place_ + QStringLiteral("/.orvale.lock"));
  const TDescriptor file{::open(lock.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
  if (file.fd < 0) return {};
  struct stat st {};
  if (fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) return {};
  char buffer[sizeof(sockaddr_un::sun_path)];
  const ssize_t n = ::pread(file.fd, buffer, sizeof buffer, 0);
  if (n <= 0 || size_t(n) >= sizeof buffer) return {};
  const QString path = QFile::decodeName(QByteArray(buffer, n));
  // Only a socket of this user's in a folder nobody else may enter.
  QString why;
  if (!QDir::isAbsolutePath(path) || !IsPrivateDirectory(QFileInfo(path).path(), &why)) return {};
  if (lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != geteuid())
    return {};
  return path;
}

bool TSingleInstance::TryForward(const QString& path, int timeoutMs) {
  sockaddr_un address;
  if (!SocketAddress(path, &address)) return false;
  const TDescriptor socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
  if (socket.fd < 0) return false;
  QDeadlineTimer deadline(timeoutMs);
  if (::connect(socket.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // A full backlog: the instance is there but has not accepted yet.
    if (errno != EAGAIN && errno != EINPROGRESS && errno != EINTR) return false;
    if (!WaitFor(socket.fd, POLLOUT, deadline)) return false;
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) return false;
  }
  qsizetype sent = 0;
  while (sent < kShowRequest.size()) {
    const ssize_t n = ::send(socket.fd, kShowRequest.data() + sent, size_t(kShowRequest.size() - sent), MSG_NOSIGNAL);
    if (n > 0) {
      sent += n;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      if (!WaitFor(socket.fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  // The answer confirms that the request reached a live instance.
  QByteArray answer;
  const QDeadlineTimer answer_deadline(2000);
  while (!answer.contains('\n') && answer.size() < kLongestRequest) {
    char buffer[16];
    const ssize_t n = ::recv(socket.fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      answer.append(buffer, n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      if (!WaitFor(socket.fd, POLLIN, answer_deadline)) break;
    } else {
      break;
    }
  }
  return answer.startsWith(kShowAnswer.toByteArray());
}

bool TSingleInstance::TryLock() {
  const QByteArray native = QFile::encodeName(lock_path_);
  const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error_ = QStringLiteral("%1: %2").arg(lock_path_, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    if (err != EWOULDBLOCK && err != EINTR) {
      error_ = QStringLiteral("%1: %2").arg(lock_path_, QString::fromLocal8Bit(std::strerror(err)));
    }
    return false;
  }
  lock_fd_ = fd;
  return true;
}

bool TSingleInstance::TryPlaceLock() {
  // Only this user may open it (0600, no link followed), so nobody else can
  // hold it to keep the program from starting.
  const QString path = place_ + QStringLiteral("/.orvale.lock");
  const QByteArray native = QFile::encodeName(path);
  const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    error_ = SystemError(path, errno);
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    ::close(fd);
    error_ = QStringLiteral("%1 is not this user's file").arg(path);
    return false;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    if (err != EWOULDBLOCK && err != EINTR) error_ = SystemError(path, err);
    return false;
  }
  place_lock_fd_ = fd;
  return true;
}

bool TSingleInstance::Listen() {
  sockaddr_un address;
  if (!SocketAddress(socket_path_, &address)) {
    error_ = QStringLiteral("%1: the path is too long for a socket").arg(socket_path_);
    return false;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error_ = SystemError(socket_path_, errno);
    return false;
  }
  // Holding the lock: a socket file there is one a crash left behind.
  ::unlink(address.sun_path);
  // Only this user may connect (the directory is private already); set
  // before anyone can, as listen() comes after.
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(address.sun_path, 0600) != 0 || ::listen(fd, 8) != 0) {
    error_ = SystemError(socket_path_, errno);
    ::close(fd);
    return false;
  }
  listen_fd_ = fd;
  listener_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(listener_, &QSocketNotifier::activated, this, [this] { Accept(); });
  return true;
}

void TSingleInstance::Accept() {
  // Beyond the cap a connection waits in the system's queue, costing this
  // process no handle, until a held one is answered or times out.
  while (int(peers_.size()) < kMostPeers) {
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      // Out of handles: the waiting connection stays readable, and a
      // listener left on would spin; it listens again a little later.
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) ListenAgainLater();
      return;  // EAGAIN: all taken
    }
    auto peer = std::make_unique<TPeer>();
    peer->fd = fd;
    peer->id = ++next_peer_;
    peer->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(peer->notifier, &QSocketNotifier::activated, this, [this, fd] { Answer(fd); });
    // The whole request within a second, or the connection is closed.
    QTimer::singleShot(kPeerTimeoutMs, peer->notifier, [this, id = peer->id] {
      const auto found = std::find_if(peers_.begin(), peers_.end(), [id](const auto& held) { return held->id == id; });
      if (found != peers_.end()) Drop((*found)->fd);
    });
    peers_.push_back(std::move(peer));
  }
  listener_->setEnabled(false);
}

void TSingleInstance::ListenAgainLater() {
  listener_->setEnabled(false);
  QTimer::singleShot(200, this, [this] {
    if (int(peers_.size()) < kMostPeers) listener_->setEnabled(true);
  });
}

void TSingleInstance::Answer(int fd) {
  const auto found = std::find_if(peers_.begin(), peers_.end(), [fd](const auto& peer) { return peer->fd == fd; });
  if (found == peers_.end()) return;
  TPeer& peer = **found;
  char buffer[kLongestRequest + 1];
  const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (n <= 0) {
    Drop(fd);
    return;
  }
  peer.received.append(buffer, n);
  if (peer.received.size() > kLongestRequest) {
    Drop(fd);
    return;
  }
  const qsizetype end = peer.received.indexOf('\n');
  if (end < 0) return;
  if (peer.received.first(end + 1) == kShowRequest.toByteArray()) {
    // A few bytes into an empty socket buffer: taken at once.
    (void)::send(fd, kShowAnswer.data(), size_t(kShowAnswer.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    Drop(fd);
    emit activationRequested();
    return;
  }
  Drop(fd);
}

void TSingleInstance::Drop(int fd) {
  const auto found = std::find_if(peers_.begin(), peers_.end(), [fd](const auto& peer) { return peer->fd == fd; });
  if (found == peers_.end()) return;
  // Called from the notifier's own signal: it goes when the loop is back.
  (*found)->notifier->setEnabled(false);
  (*found)->notifier->deleteLater();
  ::close(fd);
  peers_.erase(found);
  if (listener_ && int(peers_.size()) < kMostPeers) listener_->setEnabled(true);
}
