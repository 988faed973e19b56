#include "app/models/ResultModel.h"

#include "app/models/ImageSource.h"
#include "fundora/IO.h"
#include "fundora/platform/Unicode.h"

namespace relikto {
namespace {

QString pathOf(const purgora::CleanerItem& item) {
    return item.url ? QString::fromStdString(item.url->url.path) : QString();
}

}  // namespace

ResultModel::ResultModel(std::shared_ptr<purgora::CleanerItem> item, QObject* parent)
    : QObject(parent),
      isSelected_(item->selected),
      id_(QUuid::createUuid()),
      item_(std::move(item)),
      name_(QString::fromStdString(item_->name())),
      path_(pathOf(*item_)),
      lowerName_(name_.toLower()),
      sortKey_(fundora::platform::Unicode::canonical(item_->name())),
      size_(item_->size()) {}

void ResultModel::setSelected(bool selected) {
    if (isSelected_ == selected) return;
    isSelected_ = selected;
    emit isSelectedChanged();
}

QString ResultModel::sizeText() const { return QString::fromStdString(fundora::IO::sizeString(size_)); }

QString ResultModel::iconSource() const { return imageSource(item_->displayIcon()); }

}  // namespace relikto
