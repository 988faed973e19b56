#pragma once
// A list of user-granted folders for clients of the library: each folder is kept as a
// bookmark under its path in a given user-defaults store, with the index of paths
// under "Bookmarks"; construction reopens every stored folder that still can be.
//
// `keys` is the stored index; `storedUrls` the folders reopened or added in this run.
// A folder that could not be reopened (a disk not attached at this start) stays in
// the index and keeps its bookmark until the caller removes it. add() answers the
// folder actually granted and stored (a link's target), none when nothing was. An open
// panel still showing when the store is destroyed finds it gone and grants nothing.
// Each stored folder's access is held (see settings/Bookmarks.h) until it is removed
// or the store is destroyed. Meant for the main thread; takes no locks.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fundora/Url.h"
#include "fundora/settings/Bookmarks.h"
#include "fundora/settings/UserDefaults.h"

namespace fundora {

class IFolderPermissions {
public:
    virtual ~IFolderPermissions() = default;
    virtual long count() const = 0;
    virtual const std::vector<std::string>& keys() const = 0;
    virtual const std::vector<Url>& storedUrls() const = 0;
    virtual std::optional<Url> add(const Url& url) = 0;
    virtual void remove(const std::string& path) = 0;
    virtual void remove(const Url& url) = 0;
    virtual void requestAccess(const void* window, std::function<void(std::optional<Url>)> completion) = 0;
    virtual void requestAccess(const void* window, const Url& directory,
                               std::function<void(std::optional<Url>)> completion) = 0;
    virtual bool contains(const Url& url) const = 0;
    virtual bool containsAll(const std::vector<Url>& urls) const = 0;
    virtual void removeAll() = 0;
};

class FolderPermissions final : public IFolderPermissions {
public:
    explicit FolderPermissions(std::shared_ptr<platform::UserDefaults> userDefaults);
    FolderPermissions(const FolderPermissions&) = delete;
    FolderPermissions& operator=(const FolderPermissions&) = delete;

    const std::string key = "Bookmarks";

    long count() const override { return static_cast<long>(storedUrls_.size()); }
    const std::vector<std::string>& keys() const override { return keys_; }
    const std::vector<Url>& storedUrls() const override { return storedUrls_; }
    std::optional<Url> add(const Url& url) override;
    void remove(const std::string& path) override;
    void remove(const Url& url) override;
    void requestAccess(const void* window, std::function<void(std::optional<Url>)> completion) override;
    void requestAccess(const void* window, const Url& directory,
                       std::function<void(std::optional<Url>)> completion) override;
    bool contains(const Url& url) const override;
    bool containsAll(const std::vector<Url>& urls) const override;
    void removeAll() override;

private:
    void restore();
    bool saveKeys();
    // Keeps the access to a folder and lists the folder, once.
    void hold(platform::Bookmarks::Access access);

    std::shared_ptr<platform::UserDefaults> userDefaults_;
    std::vector<std::string> keys_;
    std::vector<Url> storedUrls_;  // a set: no URL twice
    // The access to each folder in storedUrls_; dropping one ends that folder's access.
    std::vector<platform::Bookmarks::Access> accesses_;
    // What a pending open panel holds: it reaches the store only while this lives.
    std::shared_ptr<FolderPermissions*> self_ = std::make_shared<FolderPermissions*>(this);
};

}  // namespace fundora
