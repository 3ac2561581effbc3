/*
 * Puts a thin layer between SQLite and its default file system that can answer file calls with a
 * chosen error code. The constructor copies the default, replaces only its open function and
 * registers the copy; Open then gives each file a method table that either fails or forwards to
 * the real file. The error fields are looked up on every call, so a test can switch faults on and
 * off while a database is open. Create the object before opening the database and close all its
 * connections before destroying it, since open files point back into it.
 */
#pragma once

#include <sqlite3.h>

#include <cstring>

namespace platform_test {

// Wraps the default SQLite file system so a test can make every read or every write fail as a
// failing disk would, without needing one. Installed as the default for as long as it lives.
class FaultySqliteVfs {
public:
    int readError = SQLITE_OK;   // returned by every read of any file while set
    int writeError = SQLITE_OK;  // returned by every write, truncation and sync while set
    // Counts down only while writeError is set. With 2, two writes pass and the third fails;
    // truncation and sync use up nothing but start failing as soon as the count reaches 0, right
    // after the second write.
    int writesBeforeError = 0;   // writes that still succeed once writeError is set

    FaultySqliteVfs() {
        // Looked up before registering, since afterwards the default would be this wrapper and
        // opening would call itself.
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "roadwise-faulty";
        vfs_.pAppData = this;
        // SQLite allocates this many bytes per file, so one block holds the wrapper followed by
        // the real file's own data.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = &Open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultySqliteVfs() { sqlite3_vfs_unregister(&vfs_); }
    // SQLite holds the address of vfs_, and pAppData holds that of this object, so a copy would
    // still refer to the original.
    FaultySqliteVfs(const FaultySqliteVfs&) = delete;
    FaultySqliteVfs& operator=(const FaultySqliteVfs&) = delete;

private:
    struct File {
        // Has to stay first: SQLite sees only this base, and Of casts its pointer back to the
        // whole File.
        sqlite3_file base;
        FaultySqliteVfs* owner;
        sqlite3_file* real;
    };

    static File& Of(sqlite3_file* file) { return *reinterpret_cast<File*>(file); }
    static sqlite3_file* Real(sqlite3_file* file) { return Of(file).real; }

    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags,
                    int* outFlags) {
        auto* self = static_cast<FaultySqliteVfs*>(vfs->pAppData);
        File& wrapped = Of(file);
        wrapped.owner = self;
        wrapped.real =
            reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
        // Zeroed so that a null pMethods after the real open reliably means the file was never set
        // up.
        std::memset(wrapped.real, 0, static_cast<size_t>(self->real_->szOsFile));
        const int code = self->real_->xOpen(self->real_, name, wrapped.real, flags, outFlags);
        // SQLite closes a file whose pMethods is set, even after a failed open. Copying the null
        // keeps it from closing a file that has nothing to close; in the other case the wrapper
        // goes in whatever the code, so the close reaches the real file.
        if (wrapped.real->pMethods == nullptr) {
            wrapped.base.pMethods = nullptr;
            return code;
        }
        // One table serves all files of this object and is refilled on each open. The functions
        // capture nothing, as C function pointers require, and find their owner and real file
        // through the file argument.
        self->methods_ = *wrapped.real->pMethods;
        self->methods_.xClose = [](sqlite3_file* f) {
            const int result = Real(f)->pMethods->xClose(Real(f));
            f->pMethods = nullptr;
            return result;
        };
        self->methods_.xRead = [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
            if (Of(f).owner->readError != SQLITE_OK) {
                return Of(f).owner->readError;
            }
            return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
        };
        self->methods_.xWrite = [](sqlite3_file* f, const void* data, int amount,
                                   sqlite3_int64 offset) {
            FaultySqliteVfs& owner = *Of(f).owner;
            // The old count is tested before the decrement, and a failing write would leave it at
            // -1. Resetting it to 0 matters because truncation and sync compare with exactly 0.
            if (owner.writeError != SQLITE_OK && owner.writesBeforeError-- <= 0) {
                owner.writesBeforeError = 0;
                return owner.writeError;
            }
            return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
        };
        self->methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            if (Of(f).owner->writeError != SQLITE_OK && Of(f).owner->writesBeforeError == 0) {
                return Of(f).owner->writeError;
            }
            return Real(f)->pMethods->xTruncate(Real(f), size);
        };
        self->methods_.xSync = [](sqlite3_file* f, int flags) {
            if (Of(f).owner->writeError != SQLITE_OK && Of(f).owner->writesBeforeError == 0) {
                return Of(f).owner->writeError;
            }
            return Real(f)->pMethods->xSync(Real(f), flags);
        };
        self->methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return Real(f)->pMethods->xFileSize(Real(f), size);
        };
        self->methods_.xLock = [](sqlite3_file* f, int level) {
            return Real(f)->pMethods->xLock(Real(f), level);
        };
        self->methods_.xUnlock = [](sqlite3_file* f, int level) {
            return Real(f)->pMethods->xUnlock(Real(f), level);
        };
        self->methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
        };
        self->methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return Real(f)->pMethods->xFileControl(Real(f), op, arg);
        };
        self->methods_.xSectorSize = [](sqlite3_file* f) {
            return Real(f)->pMethods->xSectorSize(Real(f));
        };
        self->methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
        };
        self->methods_.xShmMap = [](sqlite3_file* f, int region, int size, int extend,
                                    void volatile** out) {
            return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
        };
        self->methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
        };
        self->methods_.xShmBarrier = [](sqlite3_file* f) {
            Real(f)->pMethods->xShmBarrier(Real(f));
        };
        self->methods_.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
            return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
        };
        // Memory-mapped reads would bypass xRead.
        self->methods_.iVersion = 2;
        // Version 2 still offers the shared-memory calls that write-ahead logging uses, while
        // SQLite looks for these two only from version 3 on.
        self->methods_.xFetch = nullptr;
        self->methods_.xUnfetch = nullptr;
        wrapped.base.pMethods = &self->methods_;
        return code;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    // Open files point at this table, so it has to outlive them.
    sqlite3_io_methods methods_{};
};

}  // namespace platform_test
