#include "fundora/protection/HomeFolders.h"

namespace fundora::protection {

const std::vector<std::vector<std::string>>& listedHomeFolders() {
    static const std::vector<std::vector<std::string>> folders = {
        {".var", "app"}, {"snap"}, {".cache"}, {".local", "share"},
    };
    return folders;
}

}  // namespace fundora::protection
