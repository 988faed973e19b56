/*
 * Runs the Chromium trace collector on one browser's profile root below Application Support and
 * copies its items and unreadable traces into this category's result.
 */
#include "purgora/privacy/ChromiumProtectors.h"

#include "fundora/Directory.h"
#include "fundora/Path.h"
#include "purgora/privacy/ChromeBrowserCollector.h"

namespace purgora {

ChromiumProtector::ChromiumProtector(const std::string& applicationName, const std::string& nameKey,
                                     std::string bundleIdentifier, std::vector<std::string> profileRoot)
    : PrivacyCategory(applicationName, nameKey, std::move(bundleIdentifier)), profileRoot_(std::move(profileRoot)) {}

void ChromiumProtector::search() {
    // The components are appended below Application Support, e.g. {"Google", "Chrome"} gives
    // Application Support/Google/Chrome.
    const fundora::Url root =
        fundora::Path::append(profileRoot_, fundora::Directory::url(fundora::Directory::applicationSupport));
    // A new collector per search, so `unreadable` holds only what this search could not read.
    ChromeBrowserCollector collector;
    for (auto& item : collector.collectItems(root, stopToken()))
        if (!item->details.empty()) result_->items.push_back(std::move(item));
    // Unreadable traces are passed on after all items, in the collector's order.
    for (auto& trace : collector.unreadable) noteUnreadable(std::move(trace));
}

ChromeProtector::ChromeProtector()
    : ChromiumProtector("Google Chrome", "CHROME_BROWSER", "com.google.Chrome", {"Google", "Chrome"}) {}

OperaProtector::OperaProtector()
    : ChromiumProtector("Opera", "OPERA_BROWSER", "com.operasoftware.Opera", {"com.operasoftware.Opera"}) {}

VivaldiProtector::VivaldiProtector() : ChromiumProtector("Vivaldi", "VIVALDI", "com.vivaldi.Vivaldi", {"Vivaldi"}) {}

BraveProtector::BraveProtector()
    : ChromiumProtector("Brave Browser", "BRAVE_BROWSER", "com.brave.Browser", {"BraveSoftware", "Brave-Browser"}) {}

}  // namespace purgora
