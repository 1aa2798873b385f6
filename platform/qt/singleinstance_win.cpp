#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <QWinEventNotifier>

#include "platform/qt/singleinstance.h"
#include "platform/winapi.h"

namespace {

constexpr const char* kPipeName = "orvale-instance";
constexpr QByteArrayView kShowRequest = "show\n";
constexpr QByteArrayView kShowAnswer = "ok\n";
// Only the one short request is understood; a peer that sends more is cut.
constexpr qsizetype kLongestRequest = 64;

QString SystemError(const QString& what, DWORD error) {
  return QStringLiteral("%1: %2").arg(what, QString::fromStdString(SystemErrorMessage(error)));
}

struct THandle {
  HANDLE handle = INVALID_HANDLE_VALUE;
  THandle() = default;
  explicit THandle(HANDLE h) : handle(h) {}
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  ~THandle() {
    if (handle && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  bool Valid() const { return handle && handle != INVALID_HANDLE_VALUE; }
};

// This process's user as a SID string ("S-1-5-21-…"), empty if unknown.
QString UserSid() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return {};
  const THandle token(raw);
  DWORD size = 0;
  GetTokenInformation(token.handle, TokenUser, nullptr, 0, &size);
  QByteArray buffer(qsizetype(size), '\0');
  if (size == 0 || !GetTokenInformation(token.handle, TokenUser, buffer.data(), size, &size)) return {};
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) return {};
  const QString sid = QString::fromWCharArray(text);
  LocalFree(text);
  return sid;
}

// True if the process at the pipe's other end runs as this user: a pipe of
// our name that another user made first is not an instance of ours.
bool ServerIsThisUser(HANDLE pipe, const QString& sid) {
  ULONG pid = 0;
  if (!GetNamedPipeServerProcessId(pipe, &pid)) return false;
  if (pid == GetCurrentProcessId()) return true;
  const THandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process.Valid()) return false;
  HANDLE raw = nullptr;
  if (!OpenProcessToken(process.handle, TOKEN_QUERY, &raw)) return false;
  const THandle token(raw);
  DWORD size = 0;
  GetTokenInformation(token.handle, TokenUser, nullptr, 0, &size);
  QByteArray buffer(qsizetype(size), '\0');
  if (size == 0 || !GetTokenInformation(token.handle, TokenUser, buffer.data(), size, &size)) return false;
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) return false;
  const bool same = QString::fromWCharArray(text) == sid;
  LocalFree(text);
  return same;
}

}  // namespace

// The server's end of the pipe: connecting, then reading one request, then
// answering; one connection at a time.
struct TSingleInstance::TPipe {
  enum class TState { Connecting, Reading, Closing };
  THandle handle;
  THandle event{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  OVERLAPPED overlapped{};
  // The answer's write, which nothing waits for: its bytes are static.
  THandle write_event{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  OVERLAPPED write{};
  TState state = TState::Connecting;
  // An operation on `overlapped` has started and not been collected: only
  // then is there anything to cancel and wait for.
  bool pending = false;
  char buffer[kLongestRequest + 1]{};
  QByteArray received;
  QWinEventNotifier* notifier = nullptr;
  QTimer timeout;
  quint64 connection = 0;
};

TSingleInstance::TSingleInstance(QString directory, QString place, QObject* parent)
    : QObject(parent), directory_(std::move(directory)), place_(std::move(place)) {}

TSingleInstance::~TSingleInstance() {
  if (pipe_) {
    delete pipe_->notifier;
    if (pipe_->pending) {
      CancelIo(pipe_->handle.handle);
      DWORD moved = 0;
      GetOverlappedResult(pipe_->handle.handle, &pipe_->overlapped, &moved, TRUE);
    }
    // Closed last but for the place lock: until here, a later start finds
    // this instance.
    pipe_.reset();
  }
  if (place_lock_) CloseHandle(place_lock_);
}

QString TSingleInstance::SocketName(const QString& place) {
  if (place.isEmpty()) return QLatin1String(kPipeName);
  const QByteArray hash = QCryptographicHash::hash(place.toUtf8(), QCryptographicHash::Sha256);
  return QLatin1String(kPipeName) + QLatin1Char('-') + QString::fromLatin1(hash.toHex().left(16));
}

QString TSingleInstance::PrivateDirectory(QString*) { return QStringLiteral("//./pipe"); }

TSingleInstance::TRole TSingleInstance::Claim(int waitMs) {
  const QString sid = UserSid();
  if (sid.isEmpty()) {
    error_ = SystemError(QStringLiteral("the user's SID"), GetLastError());
    return TRole::Failed;
  }
  // A directory given (the tests') is a place of its own for the channel.
  QString name = SocketName(place_) + QLatin1Char('-') + sid;
  if (!directory_.isEmpty()) {
    const QByteArray hash = QCryptographicHash::hash(directory_.toUtf8(), QCryptographicHash::Sha256);
    name += QLatin1Char('-') + QString::fromLatin1(hash.toHex().left(8));
  }
  socket_path_ = QStringLiteral("//./pipe/") + name;
  lock_path_ = sid;
  if (TryForward(socket_path_, 500)) return TRole::Secondary;

  const bool place_lock = !place_.isEmpty() && QFileInfo(place_).isDir();
  QDeadlineTimer deadline(waitMs);
  for (;;) {
    const bool locked = !place_lock || TryPlaceLock();
    if (locked && Listen()) return TRole::Primary;
    if (place_lock_) {
      CloseHandle(place_lock_);
      place_lock_ = nullptr;
    }
    if (!error_.isEmpty()) return TRole::Failed;
    // The pipe or the place is taken: an instance runs and may not listen
    // yet.
    if (TryForward(socket_path_, 100)) return TRole::Secondary;
    if (deadline.hasExpired()) return TRole::Busy;
    QThread::msleep(50);
  }
}

bool TSingleInstance::TryForward(const QString& pipe_path, int timeoutMs) {
  const std::wstring path = Widen(QString(pipe_path).replace(QLatin1Char('/'), QLatin1Char('\\')).toStdString());
  const QDeadlineTimer deadline(timeoutMs);
  THandle pipe;
  for (;;) {
    pipe.handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
    if (pipe.Valid()) break;
    // Another start is being answered: wait for the pipe to be free.
    if (GetLastError() != ERROR_PIPE_BUSY || deadline.hasExpired()) return false;
    QThread::msleep(10);
  }
  if (!ServerIsThisUser(pipe.handle, lock_path_)) {
    error_ = QStringLiteral("%1 belongs to another user").arg(pipe_path);
    return false;
  }
  // A few bytes into the instance's empty pipe buffer: taken at once.
  DWORD moved = 0;
  if (!WriteFile(pipe.handle, kShowRequest.data(), DWORD(kShowRequest.size()), &moved, nullptr) ||
      moved != DWORD(kShowRequest.size()))
    return false;
  // The answer confirms that the request reached a live instance. Read only
  // what is there, so no read waits beyond the deadline.
  QByteArray answer;
  const QDeadlineTimer answer_deadline(2000);
  while (!answer.contains('\n') && answer.size() < kLongestRequest && !answer_deadline.hasExpired()) {
    DWORD available = 0;
    if (!PeekNamedPipe(pipe.handle, nullptr, 0, nullptr, &available, nullptr)) break;
    if (available == 0) {
      QThread::msleep(5);
      continue;
    }
    char buffer[16];
    if (!ReadFile(pipe.handle, buffer, std::min<DWORD>(available, sizeof buffer), &moved, nullptr) || moved == 0) break;
    answer.append(buffer, qsizetype(moved));
  }
  return answer.startsWith(kShowAnswer.toByteArray());
}

bool TSingleInstance::TryPlaceLock() {
  // Open for nobody else while this instance runs, and gone with the
  // process; never through a link.
  const QString path = place_ + QStringLiteral("/.orvale.lock");
  const HANDLE lock = CreateFileW(Widen(path.toStdString()).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (lock == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Held by a running instance.
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) error_ = SystemError(path, error);
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(lock, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    CloseHandle(lock);
    error_ = QStringLiteral("%1 is not a plain file").arg(path);
    return false;
  }
  place_lock_ = lock;
  return true;
}

bool TSingleInstance::Listen() {
  // Only this user, and only from this machine.
  const std::wstring sddl = L"D:P(A;;GA;;;" + Widen(lock_path_.toStdString()) + L")";
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
    error_ = SystemError(QStringLiteral("the pipe's access list"), GetLastError());
    return false;
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  const std::wstring path = Widen(QString(socket_path_).replace(QLatin1Char('/'), QLatin1Char('\\')).toStdString());
  const HANDLE handle = CreateNamedPipeW(
      path.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 256, 256, 0, &attributes);
  const DWORD error = GetLastError();
  LocalFree(descriptor);
  if (handle == INVALID_HANDLE_VALUE) {
    // Made already: another instance holds the name.
    if (error != ERROR_ACCESS_DENIED && error != ERROR_PIPE_BUSY) error_ = SystemError(socket_path_, error);
    return false;
  }
  pipe_ = std::make_unique<TPipe>();
  pipe_->handle.handle = handle;
  pipe_->overlapped.hEvent = pipe_->event.handle;
  pipe_->notifier = new QWinEventNotifier(pipe_->event.handle, this);
  connect(pipe_->notifier, &QWinEventNotifier::activated, this, [this] { PipeEvent(); });
  // The whole request within a second, or the connection is closed.
  pipe_->timeout.setSingleShot(true);
  connect(&pipe_->timeout, &QTimer::timeout, this, [this] { Disconnect(); });
  Disconnect();
  return true;
}

// Back to waiting for the next connection.
void TSingleInstance::Disconnect() {
  TPipe& pipe = *pipe_;
  pipe.timeout.stop();
  if (pipe.pending) {
    CancelIo(pipe.handle.handle);
    DWORD moved = 0;
    GetOverlappedResult(pipe.handle.handle, &pipe.overlapped, &moved, TRUE);
    pipe.pending = false;
  }
  if (pipe.state != TPipe::TState::Connecting) DisconnectNamedPipe(pipe.handle.handle);
  pipe.state = TPipe::TState::Connecting;
  pipe.received.clear();
  ResetEvent(pipe.event.handle);
  if (ConnectNamedPipe(pipe.handle.handle, &pipe.overlapped)) {
    pipe.pending = true;
    return;
  }
  const DWORD error = GetLastError();
  if (error == ERROR_IO_PENDING) {
    // The event comes with the next client.
    pipe.pending = true;
  } else if (error == ERROR_PIPE_CONNECTED) {
    // A client came between the calls: go on as if the wait had ended.
    SetEvent(pipe.event.handle);
  }
}

void TSingleInstance::PipeEvent() {
  TPipe& pipe = *pipe_;
  DWORD moved = 0;
  bool done = true;
  DWORD error = ERROR_SUCCESS;
  if (pipe.pending) {
    done = GetOverlappedResult(pipe.handle.handle, &pipe.overlapped, &moved, FALSE);
    error = done ? ERROR_SUCCESS : GetLastError();
    if (error == ERROR_IO_INCOMPLETE) return;
    pipe.pending = false;
  }
  switch (pipe.state) {
    case TPipe::TState::Connecting:
      if (!done && error != ERROR_PIPE_CONNECTED) {
        Disconnect();
        return;
      }
      pipe.state = TPipe::TState::Reading;
      pipe.timeout.start(kPeerTimeoutMs);
      break;
    case TPipe::TState::Reading:
      if (!done || moved == 0) {
        Disconnect();
        return;
      }
      pipe.received.append(pipe.buffer, qsizetype(moved));
      if (pipe.received.size() > kLongestRequest) {
        Disconnect();
        return;
      }
      if (const qsizetype end = pipe.received.indexOf('\n'); end >= 0) {
        const bool show = pipe.received.first(end + 1) == kShowRequest.toByteArray();
        if (!show) {
          Disconnect();
          return;
        }
        // A few bytes into an empty pipe buffer: taken at once. The pipe
        // stays connected until the client has read them and hung up (or
        // the second is over): a disconnect would throw them away.
        pipe.write = {};
        pipe.write.hEvent = pipe.write_event.handle;
        WriteFile(pipe.handle.handle, kShowAnswer.data(), DWORD(kShowAnswer.size()), nullptr, &pipe.write);
        pipe.state = TPipe::TState::Closing;
        emit activationRequested();
      }
      break;
    case TPipe::TState::Closing:
      // The client hung up (or sent more, which nothing reads).
      Disconnect();
      return;
  }
  // The next read: the rest of the request, or the client's hang-up.
  ResetEvent(pipe.event.handle);
  if (ReadFile(pipe.handle.handle, pipe.buffer, kLongestRequest, nullptr, &pipe.overlapped) ||
      GetLastError() == ERROR_IO_PENDING) {
    // Done at once or later, the event says so and the loop comes back.
    pipe.pending = true;
    return;
  }
  // The client hung up.
  Disconnect();
}
