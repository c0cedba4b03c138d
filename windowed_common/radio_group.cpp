/*
 * Keeps a list of radio buttons whose position in buttons_ is also their id in the button group,
 * so the group's checked id serves directly as the item index. Rebuilding the items renews both
 * together, and the group's idClicked signal is passed on as clicked.
 */
#include "windowed_common/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tamvok::windowed {

RadioGroup::RadioGroup(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    new QVBoxLayout(this);
    connect(group_, &QButtonGroup::idClicked, this, &RadioGroup::clicked);
}

void RadioGroup::setItems(const std::vector<std::string>& items) {
    // Each button leaves the group before it is deleted, so the ids restart from 0 without old
    // entries.
    for (QRadioButton* b : buttons_) {
        group_->removeButton(b);
        delete b;
    }
    buttons_.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(QString::fromStdString(items[i]), this);
        layout()->addWidget(b);
        group_->addButton(b, static_cast<int>(i));
        buttons_.push_back(b);
    }
}

std::vector<std::string> RadioGroup::items() const {
    std::vector<std::string> out;
    for (const QRadioButton* b : buttons_) out.push_back(b->text().toStdString());
    return out;
}

int RadioGroup::count() const {
    return static_cast<int>(buttons_.size());
}

std::string RadioGroup::itemText(int index) const {
    if (index < 0 || index >= count()) return {};
    return buttons_[static_cast<size_t>(index)]->text().toStdString();
}

int RadioGroup::itemIndex() const {
    // checkedId gives -1 when no button is checked.
    return group_->checkedId();
}

void RadioGroup::setItemIndex(int index) {
    if (index >= 0 && index < count()) {
        buttons_[static_cast<size_t>(index)]->setChecked(true);
        return;
    }
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while all
    // are cleared. setChecked does not raise idClicked.
    group_->setExclusive(false);
    for (QRadioButton* b : buttons_) b->setChecked(false);
    group_->setExclusive(true);
}

QRadioButton* RadioGroup::button(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return buttons_[static_cast<size_t>(index)];
}

void RadioGroup::click(int index) {
    if (QRadioButton* b = button(index)) b->click();
}

}  // namespace tamvok::windowed
