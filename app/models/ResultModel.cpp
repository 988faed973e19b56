#include "app/models/ResultModel.h"

#include "fundora/platform/ProcessContext.h"

#include <array>
#include <cstring>
#include <random>

#include <QDateTime>

#include "app/models/ImageSource.h"
#include "fundora/IO.h"
#include "fundora/platform/ProcessContext.h"
#include "fundora/text/Strings.h"
#include "fundora/volume/Unicode.h"

namespace relikto {
namespace {

// A random (version 4) UUID. QUuid::createUuid() asks the kernel for every one, which
// costs more than all the rest of a row; a generator seeded once from the system's
// entropy gives ids just as fresh and unique at a fraction of the cost. GUI thread only.
QUuid freshId() {
    static std::mt19937_64 generator = [] {
        std::random_device entropy;
        std::seed_seq seed{entropy(), entropy(), entropy(), entropy(), entropy(), entropy(), entropy(), entropy()};
        return std::mt19937_64(seed);
    }();
    const std::uint64_t high = generator(), low = generator();
    std::array<char, 16> bytes;
    std::memcpy(bytes.data(), &high, 8);
    std::memcpy(bytes.data() + 8, &low, 8);
    bytes[6] = static_cast<char>((bytes[6] & 0x0F) | 0x40);  // version 4: random
    bytes[8] = static_cast<char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return QUuid::fromRfc4122(QByteArrayView(bytes.data(), 16));
}

// Where the item is on the Mac volume, as a person knows it ("/Users/ann/Library/..."),
// whatever folder of this machine the volume is mounted at.
QString pathOf(const purgora::CleanerItem& item) {
    if (!item.url) return QString();
    return QString::fromStdString(fundora::platform::current()->volumePath(item.url->url.path));
}

// The further files of a group row, as volume paths, one a line.
QString alsoDeletedOf(const purgora::CleanerItem& item) {
    QStringList paths;
    for (const auto& sub : item.suburls)
        paths << QString::fromStdString(fundora::platform::current()->volumePath(sub->url.path));
    return paths.join(QLatin1Char('\n'));
}

}  // namespace

ResultModel::ResultModel(std::shared_ptr<purgora::CleanerItem> item, QObject* parent)
    : QObject(parent),
      isSelected_(item->selected),
      id_(freshId()),
      item_(std::move(item)),
      name_(QString::fromStdString(item_->name())),
      path_(pathOf(*item_)),
      icon_(item_->displayIcon()),
      lowerName_(name_.toLower()),
      sortKey_(fundora::platform::Unicode::canonical(item_->name())),
      size_(item_->size()),
      reason_(QString::fromStdString(item_->reason)),
      lastModified_(item_->lastModified),
      caution_(item_->caution ? QString::fromStdString(*item_->caution) : QString()),
      kind_(QString::fromStdString(item_->kind)),
      alsoDeleted_(alsoDeletedOf(*item_)),
      alsoDeletedCount_(static_cast<int>(item_->suburls.size())) {}

void ResultModel::setSelected(bool selected) {
    if (isSelected_ == selected) return;
    isSelected_ = selected;
    emit isSelectedChanged();
}

void ResultModel::setFailure(const QString& failure) {
    if (failure_ == failure) return;
    failure_ = failure;
    emit failureChanged();
}

QString ResultModel::iconSource() const {
    if (!iconSource_) iconSource_ = imageSource(icon_);
    return *iconSource_;
}

QString ResultModel::lastChanged() const {
    if (lastModified_ <= 0) return {};
    // The wording lives with the item; a copy carries just the time into it.
    purgora::CleanerItem stamp(std::shared_ptr<fundora::FileUrl>{});
    stamp.lastModified = lastModified_;
    return QString::fromStdString(stamp.lastChangedText(QDateTime::currentSecsSinceEpoch()));
}

QString ResultModel::detail() const {
    QStringList parts;
    for (const QString& part : {reason_, lastChanged()})
        if (!part.isEmpty()) parts << part;
    if (alsoDeletedCount_ > 0)
        parts << QString::fromStdString(fundora::platform::format(
            fundora::platform::L(fundora::platform::StringTable::app,
                                 alsoDeletedCount_ == 1 ? "ALSO_DELETED_ONE" : "ALSO_DELETED"),
            {static_cast<std::int64_t>(alsoDeletedCount_)}));
    return parts.join(QStringLiteral(" · "));
}

QString ResultModel::sizeText() const { return QString::fromStdString(fundora::IO::sizeString(size_)); }


}  // namespace relikto
