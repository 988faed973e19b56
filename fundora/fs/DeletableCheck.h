#pragma once
// Whether items may be deleted, asked for many items that share few folders (a scan's
// rows): the answer Path::isDeletable gives, at a folder's cost rather than an item's.
//
// An item may be deleted when its folder, opened inside the volume as deletion opens it
// (links above resolved there, never out of it), grants write and search permission;
// in a sticky folder (like /tmp) only to root, the folder's owner or the item's owner.
// Each folder is opened and asked once, when its first item is asked about, and kept
// open while its items follow one another. An item whose identity was just taken (by
// the sizing that opened it) costs no call of its own unless its folder is sticky and
// its owner matters; otherwise one lstat relative to the folder says it is there.
// Advisory, like any such test: deletion checks again, item by item.
// One thread; an object holds one folder's descriptor at a time.
#include <sys/types.h>

#include <string>

#include "fundora/fs/ItemIdentity.h"
#include "fundora/fs/UniqueFd.h"

namespace fundora::fs {

class DeletableCheck {
public:
    // `known`: the item's identity from a measurement just made, when there is one.
    bool deletable(const std::string& hostPath, const ItemIdentity* known = nullptr);

private:
    struct Folder {
        UniqueFd fd;
        bool writable = false;
        bool sticky = false;
        uid_t owner = 0;
        uid_t me = 0;  // who asks (the effective user)
    };
    bool decide(const Folder& folder, const std::string& name, const ItemIdentity* known) const;
    static Folder asked(UniqueFd fd);

    std::string parent_;  // the lexical parent of the items `folder_` was opened for
    Folder folder_;
    bool cached_ = false;
};

}  // namespace fundora::fs
