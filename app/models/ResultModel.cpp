#include "app/models/ResultModel.h"

#include <array>
#include <cstring>
#include <random>

#include <QDateTime>

#include "app/models/ImageSource.h"
#include "fundora/IO.h"
#include "fundora/Path.h"
#include "fundora/platform/ProcessContext.h"
#include "fundora/text/Strings.h"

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

QString volumePath(const std::string& hostPath) {
    return QString::fromStdString(fundora::platform::current()->volumePath(hostPath));
}

}  // namespace

struct ResultModel::Texts {
    QString name;
    // Where the item is on the Mac volume, as a person knows it ("/Users/ann/Library/..."),
    // whatever folder of this machine the volume is mounted at.
    QString path;
    QString reason;
    QString caution;
    QString kind;
    // The further files of a group row, as volume paths, one a line.
    QString alsoDeleted;
    // An image URL, made when first asked for.
    mutable std::optional<QString> iconSource;
};

ResultModel::ResultModel(std::shared_ptr<purgora::CleanerItem> item, QObject* parent)
    : QObject(parent),
      isSelected_(item->selected),
      cautioned_(item->caution && !item->caution->empty()),
      id_(freshId()),
      item_(std::move(item)),
      url_(item_->url),
      suburls_(item_->suburls),
      keys_(item_->name(), item_->size(), item_->kind),
      lastModified_(item_->lastModified) {}

ResultModel::~ResultModel() = default;

const ResultModel::Texts& ResultModel::texts() const {
    if (!texts_) {
        auto t = std::make_unique<Texts>();
        t->name = QString::fromStdString(keys_.name());
        if (url_) t->path = volumePath(url_->url.path);
        t->reason = QString::fromStdString(item_->reason);
        if (item_->caution) t->caution = QString::fromStdString(*item_->caution);
        t->kind = QString::fromStdString(keys_.kind());
        QStringList paths;
        for (const auto& sub : suburls_) paths << volumePath(sub->url.path);
        t->alsoDeleted = paths.join(QLatin1Char('\n'));
        texts_ = std::move(t);
    }
    return *texts_;
}

const QString& ResultModel::name() const { return texts().name; }
const QString& ResultModel::path() const { return texts().path; }
const QString& ResultModel::reason() const { return texts().reason; }
const QString& ResultModel::caution() const { return texts().caution; }
const QString& ResultModel::kind() const { return texts().kind; }
const QString& ResultModel::alsoDeleted() const { return texts().alsoDeleted; }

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
    // As CleanerItem::displayIcon, with the url the row took: its own icon, else the
    // alternate, else the file's icon.
    const Texts& t = texts();
    if (!t.iconSource) {
        std::optional<purgora::Image> icon = item_->icon();
        if (!icon) icon = item_->alternateIcon;
        if (!icon && url_) icon = fundora::Path::icon(url_->url.path);
        t.iconSource = imageSource(icon);
    }
    return *t.iconSource;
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
    for (const QString& part : {reason(), lastChanged()})
        if (!part.isEmpty()) parts << part;
    const auto alsoDeletedCount_ = suburls_.size();
    if (alsoDeletedCount_ > 0)
        parts << QString::fromStdString(fundora::platform::format(
            fundora::platform::L(fundora::platform::StringTable::app,
                                 alsoDeletedCount_ == 1 ? "ALSO_DELETED_ONE" : "ALSO_DELETED"),
            {static_cast<std::int64_t>(alsoDeletedCount_)}));
    return parts.join(QStringLiteral(" · "));
}

QString ResultModel::sizeText() const { return QString::fromStdString(fundora::IO::sizeString(size())); }


}  // namespace relikto
