// SQLite implementation of the registry stand-in. Every change runs in its own
// IMMEDIATE transaction and the database is in WAL mode with a busy time-out, so
// readers in other processes never see half a change and writers queue up
// instead of failing. Readers never wait: WAL gives them the last committed
// state while a writer holds its lock, so opening an existing hive to read
// takes no lock at all.
#include "platform/registry/registry.h"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace vestra::registry {

namespace {

// How long a write waits for another process's write lock. The suite's
// writers hold it for a few milliseconds; a lock held longer belongs to a
// stuck or foreign process, and the user is better told than frozen, since
// every write runs on a GUI thread.
constexpr int kBusyTimeoutMs = 3000;
// Pause between attempts to switch a hive to WAL mode; prepare_schema divides kBusyTimeoutMs by
// it, giving 3000 / 50 = 60 attempts, about three seconds of waiting in all.
constexpr int kWalSwitchPauseMs = 50;

// Wall-clock time in microseconds since the Unix epoch, the unit of every reg_keys.written value.
std::int64_t now_micros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// File name of a hive's database inside the directory that Locations::dir_of gives for that hive.
std::string_view hive_file_name(Hive hive) {
  switch (hive) {
    case Hive::CurrentUser:
      return "HKEY_CURRENT_USER.db";
    case Hive::LocalMachine:
      return "HKEY_LOCAL_MACHINE.db";
    case Hive::ClassesRoot:
      return "HKEY_CLASSES_ROOT.db";
  }
  return "";
}

// Index into the three-element arrays hives_ and read_only_, taken from the enum's declaration
// order.
int hive_index(Hive hive) {
  return static_cast<int>(hive);
}

// A key path in its stored forms: the folded full path (the lookup key), the
// folded parent path and the last name as the caller spelled it.
struct KeyPath {
  // The non-empty names of the path, as split_key_path returns them.
  std::vector<std::string> names;
  std::string folded;
  std::string folded_parent;
  std::string last_name;
  bool is_root() const { return names.empty(); }
};

// Worked example: "Software/Vestra" gives names {Software, Vestra}, folded "software\vestra",
// folded_parent "software" and last_name "Vestra". An empty path, or one made only of separators,
// gives the root: every field empty.
KeyPath make_key_path(std::string_view key) {
  KeyPath kp;
  kp.names = split_key_path(key);
  for (size_t i = 0; i < kp.names.size(); ++i) {
    // Captured just before the last name is appended, so a one-name path gets the root's folded
    // path "" as its parent.
    if (i + 1 == kp.names.size()) kp.folded_parent = kp.folded;
    if (i > 0) kp.folded += '\\';
    kp.folded += fold_name(kp.names[i]);
  }
  if (!kp.names.empty()) kp.last_name = kp.names.back();
  return kp;
}

// One prepared statement, finalised on scope exit. Text goes in as BLOBs so
// that every byte is kept and comparisons are plain byte comparisons.
class Statement {
 public:
  // When preparing fails, rc_ keeps the error and callers check prepared() before stepping;
  // finalising the null handle SQLite then leaves behind does nothing.
  Statement(sqlite3* db, const char* sql) {
    rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool prepared() const { return rc_ == SQLITE_OK; }
  int prepare_code() const { return rc_; }

  // Blobs are copied (SQLITE_TRANSIENT), so the caller's view only has to live for the call
  // itself.
  void bind(int index, std::string_view bytes) {
    // A null pointer would bind NULL; an empty blob must stay an empty blob.
    static const char kEmpty = 0;
    sqlite3_bind_blob(stmt_, index, bytes.empty() ? &kEmpty : bytes.data(),
                      static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  }
  void bind(int index, std::int64_t number) { sqlite3_bind_int64(stmt_, index, number); }

  int step() { return sqlite3_step(stmt_); }
  sqlite3_stmt* handle() { return stmt_; }

  // SQLite returns a null pointer for a zero-length blob, so an empty stored value reads back as
  // an empty string, not as an error.
  std::string column_bytes(int index) {
    const void* p = sqlite3_column_blob(stmt_, index);
    int n = sqlite3_column_bytes(stmt_, index);
    return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
  }
  std::int64_t column_int(int index) { return sqlite3_column_int64(stmt_, index); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

}  // namespace

// One open hive database, cached in Registry::hives_ and replaced whenever open needs a different
// mode.
struct Registry::HiveDb {
  Hive hive;
  std::string path;
  sqlite3* db = nullptr;
  // False when the hive was opened read-only, or when integrity_problem found damage; open then
  // refuses Write access using the damage text.
  bool writable = false;
  // Why a hive that opened is refused for writing: a file the integrity check
  // found damaged is never written, so nothing more of it is lost.
  std::string damage;

  // Destroying a cached HiveDb (through reset or replacement in open) closes its connection.
  ~HiveDb() { sqlite3_close_v2(db); }

  // Every error names the hive and its file, giving, for example, "Registry hive HKEY_CURRENT_USER
  // (/path/HKEY_CURRENT_USER.db): cannot write: …".
  Result fail(std::string_view what) const {
    std::string text = "Registry hive ";
    text += hive_name(hive);
    text += " (" + path + "): ";
    text += what;
    return Result::failure(std::move(text));
  }
  Result fail_sqlite(std::string_view doing) const {
    std::string text(doing);
    text += ": ";
    // Masking with 0xFF reduces an extended code such as SQLITE_BUSY_SNAPSHOT to its primary code,
    // so every busy or locked variant gets the same plain sentence. Without a connection the
    // failure can only have been the open itself.
    const int code = db ? (sqlite3_extended_errcode(db) & 0xFF) : SQLITE_CANTOPEN;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
      text += "the file is locked by another process";
    } else {
      text += db ? sqlite3_errmsg(db) : "cannot open database";
    }
    return fail(text);
  }

  // Runs SQL that returns no rows we need.
  int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};

namespace {

// Rolls back on scope exit unless committed, so an early return never leaves a
// transaction (and its lock) open.
class Transaction {
 public:
  // Guards the transaction of one connection; begin must succeed before a rollback is ever issued.
  explicit Transaction(sqlite3* db) : db_(db) {}
  ~Transaction() {
    if (active_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  // BEGIN IMMEDIATE takes the write lock at once, waiting through the busy time-out, so a writer
  // never fails halfway through its statements. A plain BEGIN only pins one read snapshot.
  int begin(bool write) {
    int rc = sqlite3_exec(db_, write ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr, nullptr);
    active_ = rc == SQLITE_OK;
    return rc;
  }
  // Only a successful COMMIT clears active_; after a failed one, the destructor still rolls back.
  int commit() {
    int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) active_ = false;
    return rc;
  }

 private:
  sqlite3* db_;
  bool active_ = false;
};

// rc ends as SQLITE_OK both when the key is found and when it is not; any other value is a real
// read error, which callers must check before trusting a false answer.
bool key_row_exists(sqlite3* db, const std::string& folded, int& rc) {
  Statement st(db, "SELECT 1 FROM reg_keys WHERE path = ?1");
  if (!st.prepared()) {
    rc = st.prepare_code();
    return false;
  }
  st.bind(1, folded);
  rc = st.step();
  if (rc == SQLITE_ROW) {
    rc = SQLITE_OK;
    return true;
  }
  if (rc == SQLITE_DONE) rc = SQLITE_OK;
  return false;
}

// A path with no row updates nothing and still returns SQLITE_OK; the root row "" always exists
// once the schema is prepared.
int touch_key(sqlite3* db, const std::string& folded, std::int64_t when) {
  Statement st(db, "UPDATE reg_keys SET written = ?2 WHERE path = ?1");
  if (!st.prepared()) return st.prepare_code();
  st.bind(1, folded);
  st.bind(2, when);
  int rc = st.step();
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Creates every missing key along the path; a new key also changes its
// parent's last-write time.
int ensure_key(sqlite3* db, const KeyPath& kp, std::int64_t when) {
  // Rebuilds the folded path name by name, exactly as make_key_path does, so each prefix row gets
  // the same key a later lookup uses.
  std::string folded, parent;
  for (size_t i = 0; i < kp.names.size(); ++i) {
    parent = folded;
    if (i > 0) folded += '\\';
    folded += fold_name(kp.names[i]);
    Statement st(db,
                 "INSERT INTO reg_keys(path, parent, name, written) VALUES(?1, ?2, ?3, ?4) "
                 "ON CONFLICT(path) DO NOTHING");
    if (!st.prepared()) return st.prepare_code();
    st.bind(1, folded);
    st.bind(2, parent);
    st.bind(3, kp.names[i]);
    st.bind(4, when);
    int rc = st.step();
    if (rc != SQLITE_DONE) return rc;
    // Only an insert that really added a row counts. Example: with "a" present, ensure_key on
    // "a\b" leaves "a" untouched by the insert, adds "a\b" and then touches "a"; keys that already
    // existed keep their times.
    if (sqlite3_changes(db) > 0) {
      rc = touch_key(db, parent, when);
      if (rc != SQLITE_OK) return rc;
    }
  }
  return SQLITE_OK;
}

// The first text column of the first row of `sql`; rc says how the query went.
std::string query_text(sqlite3* db, const char* sql, int& rc) {
  Statement st(db, sql);
  if (!st.prepared()) {
    rc = st.prepare_code();
    return {};
  }
  rc = st.step();
  if (rc == SQLITE_DONE) {
    rc = SQLITE_OK;
    return {};
  }
  if (rc != SQLITE_ROW) return {};
  rc = SQLITE_OK;
  const unsigned char* text = sqlite3_column_text(st.handle(), 0);
  return text ? reinterpret_cast<const char*>(text) : "";
}

// True when the file holds both tables in WAL mode. Reading the schema is
// also what tells a file of garbage (SQLITE_NOTADB) from a database.
bool schema_ready(sqlite3* db, int& rc) {
  // The schema check reads only sqlite_master and the journal mode, so an existing hive is
  // recognised without taking a write lock.
  const std::string tables = query_text(
      db, "SELECT count(*) FROM sqlite_master WHERE name IN ('reg_keys', 'reg_values')", rc);
  // count(*) comes back as text, so a full schema compares equal to "2"; a first query error
  // leaves rc set for the caller.
  if (rc != SQLITE_OK || tables != "2") return false;
  const std::string mode = query_text(db, "PRAGMA journal_mode", rc);
  return rc == SQLITE_OK && fold_name(mode) == "wal";
}

// A hive cut short or with pages overwritten still opens, and parts of it
// still read; writing into it could spread the damage. The quick check reads
// every page once (a hive is a few hundred kilobytes at most) without a lock.
std::string integrity_problem(sqlite3* db) {
  int rc = SQLITE_OK;
  // quick_check(1) reports at most one problem row, and "ok" when the file passes. If the query
  // itself fails, SQLite's error message becomes the reported problem.
  std::string answer = query_text(db, "PRAGMA quick_check(1)", rc);
  if (rc != SQLITE_OK) answer = sqlite3_errmsg(db);
  if (answer == "ok") return {};
  return "the file is damaged (" + answer + ") and is not written to";
}

// Subtree bounds: every descendant of "a" has a path starting with "a\", so it lies in ["a\",
// "a]"), because ']' is the byte after '\'. A sibling such as "ab" starts with 'b', above ']', and
// falls outside.
std::string subtree_low(const std::string& folded) {
  return folded + '\\';
}
std::string subtree_high(const std::string& folded) {
  return folded + char('\\' + 1);
}

}  // namespace

// Little-endian decoding of up to four bytes; missing bytes count as zero. For example, bytes 01
// 02 00 00 give 0x0201 = 513.
std::uint32_t Value::dword() const {
  std::uint32_t v = 0;
  for (size_t i = 0; i < 4 && i < data.size(); ++i)
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[i])) << (8 * i);
  return v;
}

std::string_view hive_name(Hive hive) {
  switch (hive) {
    case Hive::CurrentUser:
      return "HKEY_CURRENT_USER";
    case Hive::LocalMachine:
      return "HKEY_LOCAL_MACHINE";
    case Hive::ClassesRoot:
      return "HKEY_CLASSES_ROOT";
  }
  return "";
}

std::string_view value_type_name(ValueType type) {
  switch (type) {
    case ValueType::Sz:
      return "REG_SZ";
    case ValueType::ExpandSz:
      return "REG_EXPAND_SZ";
    case ValueType::Dword:
      return "REG_DWORD";
  }
  return "REG_NONE";
}

// Case-insensitive for ASCII: "REG_SZ" and "reg_sz" both parse.
std::optional<ValueType> parse_value_type(std::string_view text) {
  std::string t = fold_name(text);
  if (t == "reg_sz") return ValueType::Sz;
  if (t == "reg_expand_sz") return ValueType::ExpandSz;
  if (t == "reg_dword") return ValueType::Dword;
  return std::nullopt;
}

// Inverse of Value::dword: 513 becomes the bytes 01 02 00 00.
std::string dword_bytes(std::uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i)
    bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// Only A–Z are folded; bytes of 0x80 and above stay as they are, so non-ASCII letters in UTF-8
// names compare case-sensitively.
std::string fold_name(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Both separators count, and runs of them collapse: "\Software//Vestra\" gives {Software, Vestra},
// while "" or "\" gives no names, which is the root.
std::vector<std::string> split_key_path(std::string_view key) {
  std::vector<std::string> names;
  std::string current;
  for (char c : key) {
    if (c == '\\' || c == '/') {
      if (!current.empty()) names.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) names.push_back(std::move(current));
  return names;
}

Locations Locations::single(const std::string& dir) {
  return {dir, dir, dir};
}

// An empty variable counts as unset. Without HOME, the fallback is a directory per user id under
// /tmp.
Locations Locations::from_environment() {
  if (const char* dir = std::getenv("VESTRA_REGISTRY_DIR"); dir && *dir) return single(dir);
  std::string user_dir;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    user_dir = std::string(xdg) + "/vestra";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    user_dir = std::string(home) + "/.config/vestra";
  } else {
    user_dir = "/tmp/vestra-" + std::to_string(getuid());
  }
  return {user_dir, "/etc/vestra", user_dir};
}

// CurrentUser breaks out to the common return, so current_user_dir is also the answer for any
// other enum value.
const std::string& Locations::dir_of(Hive hive) const {
  switch (hive) {
    case Hive::LocalMachine:
      return local_machine_dir;
    case Hive::ClassesRoot:
      return classes_root_dir;
    case Hive::CurrentUser:
      break;
  }
  return current_user_dir;
}

Registry::Registry(Locations locations) : locations_(std::move(locations)) {}
Registry::~Registry() = default;

// Constructed on the first call only; later changes to the environment do not move it.
Registry& Registry::process() {
  static Registry instance(Locations::from_environment());
  return instance;
}

// Dropping the cached handle makes the next open reopen the hive with the new flag instead of
// reusing a connection opened the other way.
void Registry::set_read_only(Hive hive, bool read_only) {
  std::lock_guard lock(mutex_);
  read_only_[hive_index(hive)] = read_only;
  hives_[hive_index(hive)].reset();
}

std::string Registry::database_path(Hive hive) const {
  return locations_.dir_of(hive) + "/" + std::string(hive_file_name(hive));
}

// Runs on a writable connection whose file is new or lacks the tables or WAL mode. CREATE … IF NOT
// EXISTS inside an IMMEDIATE transaction makes two processes preparing at once harmless: the
// second waits, then changes nothing.
Result Registry::prepare_schema(HiveDb& h) {
  // Switching to WAL takes a lock the busy handler does not always wait for,
  // so a process starting next to a busy writer retries for a while.
  int rc = SQLITE_BUSY;
  for (int attempt = 0; attempt < kBusyTimeoutMs / kWalSwitchPauseMs; ++attempt) {
    rc = h.exec("PRAGMA journal_mode=WAL");
    if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(kWalSwitchPauseMs));
  }
  if (rc != SQLITE_OK) return h.fail_sqlite("cannot switch to WAL mode");
  // The result is ignored: if NORMAL cannot be set, the hive keeps SQLite's default synchronous
  // setting.
  h.exec("PRAGMA synchronous=NORMAL");

  Transaction tx(h.db);
  if (tx.begin(true) != SQLITE_OK) return h.fail_sqlite("cannot prepare the database");
  const char* schema =
      "CREATE TABLE IF NOT EXISTS reg_keys("
      "  path BLOB PRIMARY KEY,"    // folded full path, names joined by '\'
      "  parent BLOB NOT NULL,"     // folded path of the parent key
      "  name BLOB NOT NULL,"       // last name, as first written
      "  written INTEGER NOT NULL"  // last-write time, microseconds since the epoch
      ") WITHOUT ROWID;"
      "CREATE INDEX IF NOT EXISTS reg_keys_by_parent ON reg_keys(parent);"
      "CREATE TABLE IF NOT EXISTS reg_values("
      "  id INTEGER PRIMARY KEY,"  // creation order, the order of enumeration
      "  key BLOB NOT NULL,"
      "  fold BLOB NOT NULL,"
      "  name BLOB NOT NULL,"
      "  type INTEGER NOT NULL,"
      "  data BLOB NOT NULL,"
      "  UNIQUE(key, fold));";
  if (h.exec(schema) != SQLITE_OK) return h.fail_sqlite("cannot prepare the database");
  // The root key's path, parent and name are all the empty blob (?1), so lookups of the root and
  // parent = '' for top-level keys match it.
  Statement root(h.db,
                 "INSERT INTO reg_keys(path, parent, name, written) VALUES(?1, ?1, ?1, ?2) "
                 "ON CONFLICT(path) DO NOTHING");
  root.bind(1, std::string_view());
  root.bind(2, now_micros());
  if (!root.prepared() || root.step() != SQLITE_DONE)
    return h.fail_sqlite("cannot prepare the database");
  if (tx.commit() != SQLITE_OK) return h.fail_sqlite("cannot prepare the database");
  return Result::success();
}

// Expects mutex_ to be held. A cached handle serves any read, and serves a write only if it was
// opened writable. Otherwise a new HiveDb is opened and replaces the cached one, so a write
// request can reopen a hive first opened for reading.
Result Registry::open(Hive hive, Access access, HiveDb*& out) {
  const int index = hive_index(hive);
  auto& slot = hives_[index];
  if (slot && (access == Access::Read || slot->writable)) {
    out = slot.get();
    return Result::success();
  }

  auto h = std::make_unique<HiveDb>();
  h->hive = hive;
  h->path = database_path(hive);
  const std::string& dir = locations_.dir_of(hive);
  std::error_code ec;
  // An error from exists() leaves false, so the hive is treated as missing.
  const bool exists = std::filesystem::exists(h->path, ec);

  // Nothing is created for a read, so looking up a key in a hive never written leaves no file
  // behind.
  if (!exists && access == Access::Read) {
    // A hive nobody has written yet is an empty hive, not an error.
    return Result::missing("the key does not exist");
  }
  if (access == Access::Write && read_only_[index]) return h->fail("the hive is read-only");

  // SQLite creates its -wal and -shm files beside the database, so the directory must be writable
  // too, not only the file.
  bool writable = !read_only_[index];
  if (exists) {
    writable = writable && ::access(h->path.c_str(), W_OK) == 0 && ::access(dir.c_str(), W_OK) == 0;
  } else {
    // A new hive needs its directory; its file is then created by sqlite3_open_v2 with
    // SQLITE_OPEN_CREATE.
    std::filesystem::create_directories(dir, ec);
    if (ec) return h->fail("cannot create the directory " + dir + ": " + ec.message());
    if (::access(dir.c_str(), W_OK) != 0)
      return h->fail("the directory " + dir + " is not writable");
  }
  if (access == Access::Write && !writable)
    return h->fail("the hive is read-only (the file or its directory cannot be written)");

  // FULLMUTEX serialises use of the connection across threads; URI lets a path be given as a
  // "file:" URI.
  int flags = writable ? (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) : SQLITE_OPEN_READONLY;
  flags |= SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_URI;
  int rc = sqlite3_open_v2(h->path.c_str(), &h->db, flags, nullptr);
  if (rc != SQLITE_OK) return h->fail_sqlite("cannot open");
  // Makes writers wait up to kBusyTimeoutMs for another process's lock before reporting
  // SQLITE_BUSY.
  sqlite3_busy_timeout(h->db, kBusyTimeoutMs);
  h->writable = writable;

  if (writable) {
    // A hive in use already has its tables and WAL mode: it is only read
    // here, so a start next to another process's long write does not wait.
    int read_rc = SQLITE_OK;
    // A new file skips the check (ready is false and read_rc stays OK) and goes straight to
    // prepare_schema.
    const bool ready = exists && schema_ready(h->db, read_rc);
    if (read_rc != SQLITE_OK) return h->fail_sqlite("cannot read");
    if (!ready) {
      Result r = prepare_schema(*h);
      if (!r.ok()) return r;
    } else {
      h->exec("PRAGMA synchronous=NORMAL");
      h->damage = integrity_problem(h->db);
      if (!h->damage.empty()) h->writable = false;
    }
  } else {
    // Proves the file is a registry database; a WAL database in a directory we
    // cannot write may need to be read as an unchanging file.
    if (h->exec("SELECT count(*) FROM reg_keys") != SQLITE_OK) {
      // The test query failed, so the hive is reopened read-only with immutable=1, which tells
      // SQLite the file never changes so it takes no locks.
      sqlite3_close_v2(h->db);
      h->db = nullptr;
      std::string uri = "file:" + h->path + "?immutable=1";
      rc = sqlite3_open_v2(uri.c_str(), &h->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
      if (rc != SQLITE_OK || h->exec("SELECT count(*) FROM reg_keys") != SQLITE_OK)
        return h->fail_sqlite("cannot read");
    }
  }
  // Replacing the slot destroys any earlier HiveDb and closes its connection.
  slot = std::move(h);
  if (access == Access::Write && !slot->writable) return slot->fail(slot->damage);
  out = slot.get();
  return Result::success();
}

// Runs the same open as a write would, so a missing hive is created and prepared here, and a
// damaged or read-only one fails with its reason.
Result Registry::check_writable(Hive hive) {
  std::lock_guard lock(mutex_);
  HiveDb* h = nullptr;
  return open(hive, Access::Write, h);
}

// One statement, so no transaction is needed for a consistent answer.
Result Registry::key_exists(Hive hive, std::string_view key) {
  std::lock_guard lock(mutex_);
  HiveDb* h = nullptr;
  if (Result r = open(hive, Access::Read, h); !r.ok()) return r;
  KeyPath kp = make_key_path(key);
  int rc = SQLITE_OK;
  bool found = key_row_exists(h->db, kp.folded, rc);
  if (rc != SQLITE_OK) return h->fail_sqlite("cannot read");
  return found ? Result::success() : Result::missing("the key does not exist");
}

// Creating an existing key succeeds and changes nothing; an empty path names the root and is
// likewise a no-op.
Result Registry::create_key(Hive hive, std::string_view key) {
  std::lock_guard lock(mutex_);
  HiveDb* h = nullptr;
  if (Result r = open(hive, Access::Write, h); !r.ok()) return r;
  Transaction tx(h->db);
  if (tx.begin(true) != SQLITE_OK) return h->fail_sqlite("cannot write");
  if (ensure_key(h->db, make_key_path(key), now_micros()) != SQLITE_OK)
    return h->fail_sqlite("cannot create the key");
  if (tx.commit() != SQLITE_OK) return h->fail_sqlite("cannot write");
  return Result::success();
}

// Refused before the hive is opened; make_key_path returns the root for "" and for separators
// only.
Result Registry::delete_key(Hive hive, std::string_view key) {
  std::lock_guard lock(mutex_);
  KeyPath kp = make_key_path(key);
  if (kp.is_root()) return Result::failure("The root of a hive cannot be deleted");
  HiveDb* h = nullptr;
  if (Result r = open(hive, Access::Write, h); !r.ok()) return r;
  Transaction tx(h->db);
  if (tx.begin(true) != SQLITE_OK) return h->fail_sqlite("cannot write");
  int rc = SQLITE_OK;
  // Checked inside the write transaction, so no other process can delete or create the key between
  // the check and the deletes.
  if (!key_row_exists(h->db, kp.folded, rc)) {
    if (rc != SQLITE_OK) return h->fail_sqlite("cannot read");
    return Result::missing("the key does not exist");
  }
  // Example: for "a\b", both statements remove the row "a\b" and everything in ["a\b\", "a\b]").
  // Values go first, then keys, and finally the parent "a" is touched.
  const std::string low = subtree_low(kp.folded), high = subtree_high(kp.folded);
  for (const char* sql : {"DELETE FROM reg_values WHERE key = ?1 OR (key >= ?2 AND key < ?3)",
                          "DELETE FROM reg_keys WHERE path = ?1 OR (path >= ?2 AND path < ?3)"}) {
    Statement st(h->db, sql);
    if (!st.prepared()) return h->fail_sqlite("cannot delete the key");
    st.bind(1, kp.folded);
    st.bind(2, low);
    st.bind(3, high);
    if (st.step() != SQLITE_DONE) return h->fail_sqlite("cannot delete the key");
  }
  if (touch_key(h->db, kp.folded_parent, now_micros()) != SQLITE_OK || tx.commit() != SQLITE_OK)
    return h->fail_sqlite("cannot write");
  return Result::success();
}

// The name is matched folded, and out.name receives the spelling stored when the value was first
// written.
Result Registry::get_value(Hive hive, std::string_view key, std::string_view name, Value& out) {
  std::lock_guard lock(mutex_);
  HiveDb* h = nullptr;
  if (Result r = open(hive, Access::Read, h); !r.ok()) return r;
  KeyPath kp = make_key_path(key);
  Statement st(h->db, "SELECT name, type, data FROM reg_values WHERE key = ?1 AND fold = ?2");
  if (!st.prepared()) return h->fail_sqlite("cannot read");
  st.bind(1, kp.folded);
  st.bind(2, fold_name(name));
  int rc = st.step();
  if (rc == SQLITE_ROW) {
    out.name = st.column_bytes(0);
    // The stored type integer is cast back without range checking.
    out.type = static_cast<ValueType>(st.column_int(1));
    out.data = st.column_bytes(2);
    return Result::success();
  }
  if (rc != SQLITE_DONE) return h->fail_sqlite("cannot read");
  return Result::missing("the value does not exist");
}

Result Registry::get_string(Hive hive, std::string_view key, std::string_view name,
                            std::string& out) {
  Value v;
  Result r = get_value(hive, key, name, v);
  if (!r.ok()) return r;
  // out is assigned only on success; every other type gives NotFound rather than Failed.
  if (v.type != ValueType::Sz && v.type != ValueType::ExpandSz)
    return Result::missing("the value is not a string");
  out = std::move(v.data);
  return r;
}

// A single Change, so the check on data shape and the creation of the key happen exactly as for
// apply_changes.
Result Registry::set_value(Hive hive, std::string_view key, std::string_view name, ValueType type,
                           std::string_view data) {
  return apply_changes(
      hive, key, {Change{std::string(name), Value{std::string(name), type, std::string(data)}}});
}

// The checks on data shape run before the lock is taken or the hive opened, so invalid input never
// creates or writes a hive. Every early return after begin rolls back through Transaction's
// destructor.
Result Registry::apply_changes(Hive hive, std::string_view key,
                               const std::vector<Change>& changes) {
  for (const Change& c : changes) {
    if (!c.value) continue;
    if (c.value->type == ValueType::Dword && c.value->data.size() != 4)
      return Result::failure("A REG_DWORD value must be 4 bytes long");
    if (c.value->type != ValueType::Dword && c.value->data.find('\0') != std::string::npos)
      return Result::failure("A string value cannot hold a NUL byte");
  }
  std::lock_guard lock(mutex_);
  HiveDb* h = nullptr;
  if (Result r = open(hive, Access::Write, h); !r.ok()) return r;
  KeyPath kp = make_key_path(key);
  const std::int64_t when = now_micros();
  Transaction tx(h->db);
  if (tx.begin(true) != SQLITE_OK) return h->fail_sqlite("cannot write");
  // Missing keys along the path are created in the same transaction, so a failed value write also
  // undoes their creation.
  if (ensure_key(h->db, kp, when) != SQLITE_OK) return h->fail_sqlite("cannot create the key");
  for (const Change& c : changes) {
    if (c.value) {
      // On conflict only type and data change, so an updated value keeps its id (its place in
      // list_values) and its first spelling. The name stored is c.name; c.value->name is not used.
      Statement st(h->db,
                   "INSERT INTO reg_values(key, fold, name, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
                   "ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = "
                   "excluded.data");
      if (!st.prepared()) return h->fail_sqlite("cannot write the value");
      st.bind(1, kp.folded);
      st.bind(2, fold_name(c.name));
      st.bind(3, c.name);
      st.bind(4, static_cast<std::int64_t>(c.value->type));
      st.bind(5, c.value->data);
      if (st.step() != SQLITE_DONE) return h->fail_sqlite("cannot write the value");
    } else {
      Statement st(h->db, "DELETE FROM reg_values WHERE key = ?1 AND fold = ?2");
      if (!st.prepared()) return h->fail_sqlite("cannot delete the value");
      st.bind(1, kp.folded);
      st.bind(2, fold_name(c.name));
      if (st.step() != SQLITE_DONE) return h->fail_sqlite("cannot delete the value");
    }
  }
  // The key is touched even when changes is empty or every delete found nothing.
  if (touch_key(h->db, kp.folded, when) != SQLITE_OK || tx.commit() != SQLITE_OK)
    return h->fail_sqlite("cannot write");
  return Result::success();
}

// Unlike apply_changes, this never creates the key.
Result Registry::delete_value(Hive hive, std::string_view key, std::string_view name) {
  std::lock_guard lock(mutex_);
  HiveDb* h = nullptr;
  if (Result r = open(hive, Access::Write, h); !r.ok()) return r;
  KeyPath kp = make_key_path(key);
  Transaction tx(h->db);
  if (tx.begin(true) != SQLITE_OK) return h->fail_sqlite("cannot write");
  Statement st(h->db, "DELETE FROM reg_values WHERE key = ?1 AND fold = ?2");
  if (!st.prepared()) return h->fail_sqlite("cannot delete the value");
  st.bind(1, kp.folded);
  st.bind(2, fold_name(name));
  if (st.step() != SQLITE_DONE) return h->fail_sqlite("cannot delete the value");
  // Nothing deleted means the value was not there; the transaction is rolled back unchanged and
  // the answer is NotFound.
  if (sqlite3_changes(h->db) == 0) return Result::missing("the value does not exist");
  if (touch_key(h->db, kp.folded, now_micros()) != SQLITE_OK || tx.commit() != SQLITE_OK)
    return h->fail_sqlite("cannot write");
  return Result::success();
}

// out is cleared first and again on a read error, so a caller never sees a partial list.
Result Registry::list_values(Hive hive, std::string_view key, std::vector<Value>& out) {
  out.clear();
  std::lock_guard lock(mutex_);
  HiveDb* h = nullptr;
  if (Result r = open(hive, Access::Read, h); !r.ok()) return r;
  KeyPath kp = make_key_path(key);
  Transaction tx(h->db);  // one snapshot for the existence check and the rows
  if (tx.begin(false) != SQLITE_OK) return h->fail_sqlite("cannot read");
  int rc = SQLITE_OK;
  if (!key_row_exists(h->db, kp.folded, rc)) {
    if (rc != SQLITE_OK) return h->fail_sqlite("cannot read");
    return Result::missing("the key does not exist");
  }
  // ORDER BY id returns values in creation order, since updates keep each value's id.
  Statement st(h->db, "SELECT name, type, data FROM reg_values WHERE key = ?1 ORDER BY id");
  if (!st.prepared()) return h->fail_sqlite("cannot read");
  st.bind(1, kp.folded);
  while ((rc = st.step()) == SQLITE_ROW) {
    out.push_back(
        {st.column_bytes(0), static_cast<ValueType>(st.column_int(1)), st.column_bytes(2)});
  }
  if (rc != SQLITE_DONE) {
    out.clear();
    return h->fail_sqlite("cannot read");
  }
  tx.commit();
  return Result::success();
}

// Returns each child's stored spelling, sorted by folded path, not by creation time.
Result Registry::list_subkeys(Hive hive, std::string_view key, std::vector<std::string>& out) {
  out.clear();
  std::lock_guard lock(mutex_);
  HiveDb* h = nullptr;
  if (Result r = open(hive, Access::Read, h); !r.ok()) return r;
  KeyPath kp = make_key_path(key);
  Transaction tx(h->db);
  if (tx.begin(false) != SQLITE_OK) return h->fail_sqlite("cannot read");
  int rc = SQLITE_OK;
  if (!key_row_exists(h->db, kp.folded, rc)) {
    if (rc != SQLITE_OK) return h->fail_sqlite("cannot read");
    return Result::missing("the key does not exist");
  }
  // The root row is its own parent, so path <> ?1 keeps the root out when its subkeys are listed.
  Statement st(h->db, "SELECT name FROM reg_keys WHERE parent = ?1 AND path <> ?1 ORDER BY path");
  if (!st.prepared()) return h->fail_sqlite("cannot read");
  st.bind(1, kp.folded);
  while ((rc = st.step()) == SQLITE_ROW)
    out.push_back(st.column_bytes(0));
  if (rc != SQLITE_DONE) {
    out.clear();
    return h->fail_sqlite("cannot read");
  }
  tx.commit();
  return Result::success();
}

// Looks up each prefix of the path in turn inside one read snapshot; a missing prefix answers
// NotFound. The root gives an empty string.
Result Registry::stored_spelling(Hive hive, std::string_view key, std::string& out) {
  out.clear();
  std::lock_guard lock(mutex_);
  HiveDb* h = nullptr;
  if (Result r = open(hive, Access::Read, h); !r.ok()) return r;
  KeyPath kp = make_key_path(key);
  Transaction tx(h->db);
  if (tx.begin(false) != SQLITE_OK) return h->fail_sqlite("cannot read");
  std::string folded;
  for (std::size_t i = 0; i < kp.names.size(); ++i) {
    if (i > 0) folded += '\\';
    folded += fold_name(kp.names[i]);
    Statement st(h->db, "SELECT name FROM reg_keys WHERE path = ?1");
    if (!st.prepared()) return h->fail_sqlite("cannot read");
    st.bind(1, folded);
    const int rc = st.step();
    // Any missing level, not only the last one, makes the whole key missing.
    if (rc == SQLITE_DONE) return Result::missing("the key does not exist");
    if (rc != SQLITE_ROW) return h->fail_sqlite("cannot read");
    if (i > 0) out += '\\';
    out += st.column_bytes(0);
  }
  tx.commit();
  return Result::success();
}

// Reads the time stored by touch_key or ensure_key, in microseconds since the epoch.
Result Registry::last_write_time(Hive hive, std::string_view key, std::int64_t& out) {
  std::lock_guard lock(mutex_);
  HiveDb* h = nullptr;
  if (Result r = open(hive, Access::Read, h); !r.ok()) return r;
  KeyPath kp = make_key_path(key);
  Statement st(h->db, "SELECT written FROM reg_keys WHERE path = ?1");
  if (!st.prepared()) return h->fail_sqlite("cannot read");
  st.bind(1, kp.folded);
  int rc = st.step();
  if (rc == SQLITE_ROW) {
    out = st.column_int(0);
    return Result::success();
  }
  if (rc != SQLITE_DONE) return h->fail_sqlite("cannot read");
  return Result::missing("the key does not exist");
}

}  // namespace vestra::registry
