/*
 * Runs WhatsApp's finder under this category's stop token, adopts its result, and marks that
 * result low severity.
 */
#include "purgora/privacy/WhatsAppProtector.h"

#include "purgora/finders/WhatsAppFinder.h"

namespace purgora {

WhatsAppProtector::WhatsAppProtector() : PrivacyCategory("WhatsApp", "WHATSAPP", "desktop.WhatsApp") {}

void WhatsAppProtector::search() {
    WhatsAppFinder finder;
    finder.setStopToken(stopToken());
    finder.search();
    result_ = finder.result();
    result_->customSeverity = CleanerSeverity::low;
}

}  // namespace purgora
