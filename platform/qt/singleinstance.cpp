/*
 * Makes one process the running instance by means of an flock and a local socket in a private
 * directory. Claim first tries to forward a show request to whoever listens; failing that, it
 * takes the lock and listens, or keeps retrying both until its deadline. The lock decides who may
 * replace the socket file, so Listen must run only after TryLock has succeeded, and the lock is
 * held until the destructor has closed the server.
 */
#include "platform/qt/singleinstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <cerrno>
#include <cstring>

namespace {

constexpr const char* kSocketName = "orvale-instance";
constexpr QByteArrayView kShowRequest = "show\n";
constexpr QByteArrayView kShowAnswer = "ok\n";

// A directory of this user's own that nobody else may enter or change.
bool IsPrivateDirectory(const QString& path, QString* why) {
  struct stat st {};
  const QByteArray native = QFile::encodeName(path);
  // lstat does not follow a symbolic link, so a link to a directory is refused by the next check.
  if (lstat(native.constData(), &st) != 0) {
    *why = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    *why = QStringLiteral("%1 is not a directory").arg(path);
    return false;
  }
  if (st.st_uid != geteuid()) {
    *why = QStringLiteral("%1 belongs to another user").arg(path);
    return false;
  }
  // The mask covers all group and other bits: 0700 passes, while 0750 leaves 050 and is refused.
  if ((st.st_mode & 077) != 0) {
    *why = QStringLiteral("%1 is open to other users").arg(path);
    return false;
  }
  return true;
}

}  // namespace

TSingleInstance::TSingleInstance(QString directory, QString place, QObject* parent)
    : QObject(parent), directory_(std::move(directory)), place_(std::move(place)) {}

QString TSingleInstance::SocketName(const QString& place) {
  if (place.isEmpty()) return QLatin1String(kSocketName);
  const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(place), QCryptographicHash::Sha256);
  // Sixteen hex digits are the first 8 bytes of the hash, so a name with a place has 32 characters
  // however long the place is, which helps the path fit the short limit on socket addresses.
  return QLatin1String(kSocketName) + QLatin1Char('-') + QString::fromLatin1(hash.toHex().left(16));
}

TSingleInstance::~TSingleInstance() {
  // Closed while the lock is still held; otherwise a new start could put its own socket there and
  // have it removed here.
  if (server_) server_->close();  // removes the socket file
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

QString TSingleInstance::PrivateDirectory(QString* error) {
  QString why;
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir::isAbsolutePath(QFile::decodeName(runtime))) {
    const QString dir = QFile::decodeName(runtime);
    if (IsPrivateDirectory(dir, &why)) return dir;
  }
  // No usable runtime directory: one of our own in /tmp, made private here.
  const QString dir = QStringLiteral("/tmp/orvale-%1").arg(geteuid());
  const QByteArray native = QFile::encodeName(dir);
  // EEXIST is accepted because an earlier run may have made the directory; the check below decides
  // whether what stands there can be used.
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
  if (dir.isEmpty()) dir = PrivateDirectory(&error_);
  if (dir.isEmpty()) return TRole::Failed;
  QString why;
  if (!IsPrivateDirectory(dir, &why)) {
    error_ = why;
    return TRole::Failed;
  }
  socket_path_ = dir + QLatin1Char('/') + SocketName(place_);
  lock_path_ = socket_path_ + QStringLiteral(".lock");

  // Whoever answers on the socket is the running instance.
  if (TryForward(500)) return TRole::Secondary;

  // The deadline is looked at only after a full round, so a waitMs of 0 still gets one try at the
  // lock, and a forward under way can run past it.
  QDeadlineTimer deadline(waitMs);
  for (;;) {
    if (TryLock()) {
      // Holding the lock, nobody else runs: a socket file there is stale.
      return Listen() ? TRole::Primary : TRole::Failed;
    }
    // TryLock leaves error_ empty when the lock is merely held, so a text here means a failure
    // that waiting would not cure.
    if (!error_.isEmpty()) return TRole::Failed;
    // The lock is held: an instance runs and may not listen yet.
    if (TryForward(100)) return TRole::Secondary;
    if (deadline.hasExpired()) return TRole::Busy;
    QThread::msleep(50);
  }
}

bool TSingleInstance::TryForward(int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(socket_path_);
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(kShowRequest.data(), kShowRequest.size());
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  // The answer confirms that the request reached a live instance.
  QByteArray answer;
  // The answer has its own two seconds, whatever timeoutMs is, as the other instance replies only
  // once its event loop runs.
  QDeadlineTimer deadline(2000);
  while (!answer.contains('\n') && !deadline.hasExpired()) {
    if (!socket.waitForReadyRead(int(deadline.remainingTime()))) break;
    answer += socket.readAll();
  }
  return answer.startsWith(kShowAnswer.toByteArray());
}

bool TSingleInstance::TryLock() {
  const QByteArray native = QFile::encodeName(lock_path_);
  // O_CLOEXEC matters for the lock: a program started from this one would otherwise inherit the
  // descriptor and keep the lock after this process ends.
  const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error_ = QStringLiteral("%1: %2").arg(lock_path_, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, since close may overwrite errno.
    const int err = errno;
    ::close(fd);
    if (err != EWOULDBLOCK && err != EINTR) {
      error_ = QStringLiteral("%1: %2").arg(lock_path_, QString::fromLocal8Bit(std::strerror(err)));
    }
    return false;
  }
  // The lock lasts as long as this descriptor is open; the system drops it when the process ends,
  // even by a crash, so the lock file itself can stay.
  lock_fd_ = fd;
  return true;
}

bool TSingleInstance::Listen() {
  // Binding to a path that already exists fails, so the old file has to go first.
  QLocalServer::removeServer(socket_path_);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(socket_path_)) {
    error_ = QStringLiteral("%1: %2").arg(socket_path_, server_->errorString());
    return false;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    // One signal may stand for several waiting connections, so all are taken.
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        // Only the one short request is understood; anything else is dropped.
        if (peer->bytesAvailable() > 64) {
          peer->abort();
          return;
        }
        // The request may come in pieces: after "sh" this waits for the next readyRead to bring
        // the rest.
        if (!peer->canReadLine()) return;
        const QByteArray line = peer->readLine(64);
        if (line == kShowRequest.toByteArray()) {
          peer->write(kShowAnswer.data(), kShowAnswer.size());
          // Sent before the signal, so slow work in its receivers does not hold up the waiting
          // start.
          peer->flush();
          emit activationRequested();
        }
        peer->disconnectFromServer();
      });
    }
  });
  return true;
}
