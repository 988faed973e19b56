/*
 * Builds an application record whose store origin is fixed at construction, and fetches its icon
 * by name from the shared icon manager once, keeping it in the unsynchronised icon_ member.
 */
#include "fundora/apps/App.h"

#include "fundora/Path.h"
#include "fundora/apps/FileIconManager.h"

namespace fundora {

App::App(Url base, std::string n, std::string id)
    : baseUrl(std::move(base)),
      name(std::move(n)),
      identifier(std::move(id)),
      store(Path::exists(Path::append({"Contents", "_MASReceipt"}, baseUrl)) ? AppSource::appStore
                                                                              : AppSource::other) {}

platform::Image App::icon() {
    if (!icon_) icon_ = FileIconManager::shared().icon(name);
    return *icon_;
}

}  // namespace fundora
