#pragma once
// Applications whose traces are whole files of one kind below one folder of the
// user's Library: Messages' chat archives ("*.ichat" below Messages/Archive) and
// Thunderbird's mail summaries ("*.msf" below Thunderbird). One item per file.
#include <vector>

#include "purgora/privacy/PrivacyCategory.h"

namespace purgora {

class ArchiveProtector : public PrivacyCategory {
public:
    void search() override;

protected:
    ArchiveProtector(const std::string& applicationName, const std::string& nameKey, std::string bundleIdentifier,
                     std::vector<std::string> folder, std::string suffix);

private:
    std::vector<std::string> folder_;  // components below Library
    std::string suffix_;
};

class MessagesProtector final : public ArchiveProtector {
public:
    MessagesProtector();
};

class ThunderbirdProtector final : public ArchiveProtector {
public:
    ThunderbirdProtector();
};

}  // namespace purgora
