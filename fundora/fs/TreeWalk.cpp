#include "fundora/fs/TreeWalk.h"
#include "fundora/fs/MountCheck.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace fundora::fs {

UniqueFd openFolderAt(int dirfd, const char* name) {
    return UniqueFd(::openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
}

namespace {

// Names packed one after another, each followed by its NUL and a type byte. The one
// place that knows this record layout.
struct NameList {
    std::string bytes;
    void add(const char* name, unsigned char type) {
        bytes.append(name);
        bytes.push_back('\0');
        bytes.push_back(static_cast<char>(type));
    }
    // The offset of the record after the one at `at`.
    static std::size_t after(const std::string& bytes, std::size_t at) {
        return at + std::strlen(bytes.c_str() + at) + 2;
    }
    // Calls f(name, type) for each record in order while it returns true; false when f stopped it.
    template <class F>
    static bool forEach(const std::string& bytes, F&& f) {
        for (std::size_t at = 0; at < bytes.size();) {
            const char* name = bytes.c_str() + at;
            const std::size_t next = after(bytes, at);
            if (!f(name, static_cast<unsigned char>(bytes[next - 1]))) return false;
            at = next;
        }
        return true;
    }
};

// The type of an entry whose directory record did not say (DT_UNKNOWN), from its lstat.
unsigned char typeOf(int dirfd, const char* name) {
    struct stat st {};
    if (::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return DT_UNKNOWN;
    return S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
}

// Calls f(name, type, inode) for each entry of one getdents64 read of `n` bytes, "."
// and ".." left out; a type the file system did not give is looked up. The one place
// that decodes the kernel's records (glibc's dirent64 has their layout).
template <class F>
void forEachDirent(int dirfd, const char* buffer, long n, F&& f) {
    for (long off = 0; off < n;) {
        const auto* d = reinterpret_cast<const struct dirent64*>(buffer + off);
        off += d->d_reclen;
        const char* name = d->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        f(name, d->d_type == DT_UNKNOWN ? typeOf(dirfd, name) : d->d_type, static_cast<std::uint64_t>(d->d_ino));
    }
}

// The rest of a large folder's non-folder entries, listed before any is visited, to be
// visited in the order of their inode numbers: on a disk, inodes numbered close together
// sit in the same blocks of the inode table, so a cold cache reads that table in one
// sweep instead of jumping across it for every name.
struct InodeOrderedList {
    struct Entry {
        std::uint64_t inode;
        std::uint32_t at;  // offset of its record in `names`
    };
    NameList names;
    std::vector<Entry> order;
    void add(const char* name, unsigned char type, std::uint64_t inode) {
        order.push_back({inode, static_cast<std::uint32_t>(names.bytes.size())});
        names.add(name, type);
    }
    // The records packed as a NameList, lowest inode first (equal inodes, hard links, in
    // the order they were listed).
    std::string sorted() {
        std::sort(order.begin(), order.end(),
                  [](const Entry& a, const Entry& b) { return a.inode < b.inode || (a.inode == b.inode && a.at < b.at); });
        std::string out;
        out.reserve(names.bytes.size());
        for (const Entry& e : order)
            out.append(names.bytes, e.at, NameList::after(names.bytes, e.at) - e.at);
        return out;
    }
    bool empty() const { return order.empty(); }
    bool full() const { return order.size() >= kInodeOrderedEntriesAtMost; }
    void clear() {
        names.bytes.clear();
        order.clear();
    }
};

struct Frame {
    UniqueFd fd;
    dev_t dev = 0;
    ino_t ino = 0;
    std::string name;     // name in the parent folder
    NameList subfolders;  // names still to walk into
    std::size_t next = 0; // offset of the next subfolder name
    NameList entries;     // non-folder entries, when listing before visiting
};

class Walker final : public WalkContext {
public:
    Walker(WalkVisitor& v, const WalkOptions& o)
        : visitor_(v), options_(o), buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {}

    std::string pathTo(const char* name) const override {
        std::string path;
        for (std::size_t i = 1; i < stack_.size(); ++i) {
            path += stack_[i].name;
            path += '/';
        }
        return path + name;
    }
    dev_t rootDevice() const override { return root_.st.st_dev; }
    bool hasWorkToShare() const override {
        if (entriesLeft_ >= 2 * kSplitEntriesAtLeast) return true;  // a range of a large folder's entries
        if (!mayShare_) return false;
        if (readingLarge_) return true;  // the rest of its entries, once listed
        for (std::size_t i = lowestOpen_; i < stack_.size(); ++i)
            if (hasTwoWaiting(stack_[i])) return true;
        return false;
    }
    bool inInodeOrder() const override { return entriesLeft_ > 0; }
    bool leavesRootMount(int folderfd) const override {
        Placement here;
        return !placementOf(folderfd, here) || isOtherMount(root_, here);
    }

    // Walks below `root`; with `given`, only those subfolders of it (a shared batch).
    // Visits the entries of a batch of entries, in the folder open as `parent`.
    bool visitEntries(UniqueFd parent, const std::string& names) {
        if (!placementOf(parent.get(), root_)) {
            visitor_.failed(*this, ".", errno);
            return true;
        }
        return visitInOrder(parent.get(), names);
    }

    bool run(UniqueFd root, std::string* given = nullptr, const Placement* known = nullptr) {
        if (known) {
            root_ = *known;
        } else if (!placementOf(root.get(), root_)) {
            visitor_.failed(*this, ".", errno);
            return true;
        }
        const struct stat& st = root_.st;
        Frame frame;
        frame.fd = std::move(root);
        frame.dev = st.st_dev;
        frame.ino = st.st_ino;
        stack_.push_back(std::move(frame));
        open_ = 1;
        if (given) {
            stack_.back().subfolders.bytes = std::move(*given);
        } else {
            visitor_.enteredFolder(*this, st);
            read(stack_.back());
        }

        // A walk given its folders by another walks into one before it gives any away:
        // work is never handed straight back.
        mayShare_ = given == nullptr;
        while (!stack_.empty()) {
            if (stopRequested()) return false;
            if (mayShare_ && visitor_.wantsToShare()) shareShallowest();
            Frame& top = stack_.back();
            if (top.next < top.subfolders.bytes.size()) {
                const char* name = top.subfolders.bytes.c_str() + top.next;
                top.next = NameList::after(top.subfolders.bytes, top.next);
                descend(name);
                continue;
            }
            if (!ascend()) return false;
        }
        return true;
    }

private:
    void read(Frame& frame) {
        const int fd = frame.fd.get();
        std::size_t seen = 0;
        InodeOrderedList rest;  // a large folder's entries past its first reads
        for (;;) {
            if (stopRequested()) break;
            long n = ::syscall(SYS_getdents64, fd, buffer_.get(), kBufferSize);
            if (n < 0) {
                if (errno == EINTR) continue;
                visitor_.failed(*this, stack_.size() > 1 ? pathTo("") : ".", errno);
                break;
            }
            if (n == 0) break;
            // Past its first reads, a large folder's reads go to idle threads as they come
            // (the listing waits on the disk while they stat); what none takes is kept.
            if (readingLarge_ && mayShare_ && visitor_.wantsToShare() && shareRead(frame, fd, n)) continue;
            forEachDirent(fd, buffer_.get(), n, [&](const char* name, unsigned char type, std::uint64_t inode) {
                if (++seen == kLargeFolderEntries && !options_.listBeforeVisiting) {
                    readingLarge_ = true;
                    visitor_.readingLargeFolder(*this);
                }
                if (type == DT_DIR) frame.subfolders.add(name, type);
                else if (options_.listBeforeVisiting) frame.entries.add(name, type);
                else if (readingLarge_) rest.add(name, type, inode);
                else visitor_.entry(*this, fd, name, type);
            });
            // A huge folder is sorted and statted a bounded list at a time.
            if (rest.full()) {
                if (!visitInOrder(fd, rest.sorted())) break;
                rest.clear();
            }
        }
        if (!rest.empty() && !stopRequested()) visitInOrder(fd, rest.sorted());
        readingLarge_ = false;
        if (options_.listBeforeVisiting) {
            NameList::forEach(frame.entries.bytes, [&](const char* name, unsigned char type) {
                visitor_.entry(*this, fd, name, type);
                return true;
            });
            frame.entries.bytes.clear();
            frame.entries.bytes.shrink_to_fit();
        }
    }

    // Hands the non-folder entries of the directory read in the buffer (`n` bytes) over
    // as one batch, lowest inode first; its subfolders stay with this walk. False when
    // nothing was given.
    bool shareRead(Frame& frame, int fd, long n) {
        FolderBatch batch;
        batch.entries = true;
        batch.parent = UniqueFd(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
        if (!batch.parent) return false;  // out of descriptors: keep them
        InodeOrderedList names;
        forEachDirent(fd, buffer_.get(), n, [&](const char* name, unsigned char type, std::uint64_t inode) {
            if (type == DT_DIR) frame.subfolders.add(name, type);
            else names.add(name, type, inode);
        });
        if (names.empty()) return true;
        batch.names = names.sorted();
        visitor_.share(*this, std::move(batch));
        return true;
    }

    // Visits the packed records of `names` in `dirfd`, in their order. While the visitor
    // wants work shared and at least 2 x kSplitEntriesAtLeast are left, the last half of
    // what is left goes to share() as one batch of entries: each thread then stats one
    // contiguous range of inodes. False when a stop ended it.
    bool visitInOrder(int dirfd, const std::string& names) {
        std::size_t left = 0;
        for (std::size_t at = 0; at < names.size(); at = NameList::after(names, at)) ++left;
        std::size_t end = names.size();
        bool stopped = false;
        std::size_t count = 0;
        for (std::size_t at = 0, next = 0; at < end; at = next, --left) {
            entriesLeft_ = left;
            if (count++ % 64 == 0) {
                if (stopRequested()) {
                    stopped = true;
                    break;
                }
                if (left >= 2 * kSplitEntriesAtLeast && visitor_.wantsToShare()) end = shareUpperHalf(dirfd, names, at, end, left);
            }
            next = NameList::after(names, at);
            visitor_.entry(*this, dirfd, names.c_str() + at, static_cast<unsigned char>(names[next - 1]));
        }
        entriesLeft_ = 0;
        return !stopped;
    }

    // Gives the records from the middle of [at, end) (`left` of them) to the end as one
    // batch of entries; returns where this walk now stops. Out of descriptors, it keeps them.
    std::size_t shareUpperHalf(int dirfd, const std::string& names, std::size_t at, std::size_t end, std::size_t& left) {
        FolderBatch batch;
        batch.entries = true;
        batch.parent = UniqueFd(::fcntl(dirfd, F_DUPFD_CLOEXEC, 0));
        if (!batch.parent) return end;
        const std::size_t keep = left / 2;
        std::size_t cut = at;
        for (std::size_t i = 0; i < keep; ++i) cut = NameList::after(names, cut);
        batch.names = names.substr(cut, end - cut);
        left = keep;
        entriesLeft_ = keep;
        visitor_.share(*this, std::move(batch));
        return cut;
    }

    // Whether a level has at least two subfolders it has not started: only then is a
    // hand-over worth it, and the walk keeps one for itself.
    static bool hasTwoWaiting(const Frame& frame) {
        const std::string& bytes = frame.subfolders.bytes;
        return frame.next < bytes.size() && NameList::after(bytes, frame.next) < bytes.size();
    }

    // Gives the last half of the subfolders not yet started at the shallowest open level
    // that has two or more, in one batch: one hand-over for many folders. A level with
    // one folder left keeps it (a chain of folders stays with one walk).
    void shareShallowest() {
        for (std::size_t i = lowestOpen_; i < stack_.size(); ++i) {
            Frame& frame = stack_[i];
            if (!hasTwoWaiting(frame)) continue;
            const std::string& bytes = frame.subfolders.bytes;
            std::vector<std::size_t> starts;
            for (std::size_t at = frame.next; at < bytes.size(); at = NameList::after(bytes, at)) starts.push_back(at);
            const std::size_t cut = starts[starts.size() / 2];
            FolderBatch batch;
            batch.parent = UniqueFd(::fcntl(frame.fd.get(), F_DUPFD_CLOEXEC, 0));
            if (!batch.parent) return;  // out of descriptors: keep the work
            batch.names = bytes.substr(cut);
            frame.subfolders.bytes.resize(cut);
            visitor_.share(*this, std::move(batch));
            return;
        }
    }

    bool stopRequested() const { return options_.stop.stop_requested(); }


    void descend(const char* name) {
        Frame& parent = stack_.back();
        const int pfd = parent.fd.get();
        if (!visitor_.shouldEnter(*this, pfd, name)) return;
        UniqueFd child = openFolderAt(pfd, name);
        if (!child) {
            // Replaced by a link or a file since it was listed: it is an entry now.
            if (errno == ELOOP || errno == ENOTDIR) visitor_.entry(*this, pfd, name, DT_UNKNOWN);
            else if (errno != ENOENT) visitor_.failed(*this, pathTo(name), errno);
            return;
        }
        Placement placement;
        if (!placementOf(child.get(), placement)) {
            visitor_.failed(*this, pathTo(name), errno);
            return;
        }
        // A mount point, a bind mount of this same file system included: not entered.
        if (isOtherMount(root_, placement)) {
            visitor_.skippedMountPoint(*this, pfd, name);
            return;
        }
        const struct stat& st = placement.st;
        Frame frame;
        frame.fd = std::move(child);
        frame.dev = st.st_dev;
        frame.ino = st.st_ino;
        frame.name = name;
        stack_.push_back(std::move(frame));
        if (++open_ > options_.maxOpenDescriptors) {
            stack_[lowestOpen_].fd.reset();
            ++lowestOpen_;
            --open_;
        }
        mayShare_ = true;
        visitor_.enteredFolder(*this, st);
        read(stack_.back());
    }

    // Leaves the top folder; reopens its parent through ".." when it was closed.
    bool ascend() {
        if (stack_.size() == 1) {
            stack_.pop_back();
            return true;
        }
        Frame& child = stack_.back();
        const std::size_t parentIndex = stack_.size() - 2;
        if (parentIndex < lowestOpen_) {
            Frame& parent = stack_[parentIndex];
            UniqueFd reopened = openFolderAt(child.fd.get(), "..");
            struct stat st {};
            if (!reopened || ::fstat(reopened.get(), &st) != 0 || st.st_dev != parent.dev ||
                st.st_ino != parent.ino) {
                visitor_.failed(*this, pathTo(""), ESTALE);  // the tree moved while we walked it
                stack_.clear();
                return false;
            }
            parent.fd = std::move(reopened);
            lowestOpen_ = parentIndex;
            ++open_;
        }
        std::string name = std::move(child.name);
        stack_.pop_back();
        --open_;
        visitor_.leftFolder(*this, stack_.back().fd.get(), name.c_str());
        return true;
    }

    WalkVisitor& visitor_;
    WalkOptions options_;
    static constexpr std::size_t kBufferSize = 32 * 1024;
    std::unique_ptr<char[]> buffer_;
    std::vector<Frame> stack_;
    std::size_t lowestOpen_ = 0;
    int open_ = 0;
    Placement root_;  // where the walk's root is mounted
    bool mayShare_ = true;
    bool readingLarge_ = false;  // inside read() of a large folder, past its first entries
    std::size_t entriesLeft_ = 0;  // entries still to visit in visitInOrder()
};

}  // namespace

bool walkTree(UniqueFd root, WalkVisitor& visitor, const WalkOptions& options) {
    if (!root) return true;
    Walker walker(visitor, options);
    return walker.run(std::move(root));
}

bool walkTree(UniqueFd root, const Placement& rootPlacement, WalkVisitor& visitor, const WalkOptions& options) {
    if (!root) return true;
    Walker walker(visitor, options);
    return walker.run(std::move(root), nullptr, &rootPlacement);
}

bool walkBatch(FolderBatch batch, WalkVisitor& visitor, const WalkOptions& options) {
    if (!batch.parent) return true;
    Walker walker(visitor, options);
    if (batch.entries) return walker.visitEntries(std::move(batch.parent), batch.names);
    return walker.run(std::move(batch.parent), &batch.names);
}

}  // namespace fundora::fs
