// A titled group of radio buttons built from a list of item texts (the form designer's radio
// group): one item or none chosen, chosen by index, a signal when the person clicks one.
#pragma once

#include <QGroupBox>
#include <string>
#include <vector>

class QButtonGroup;
class QRadioButton;

namespace tamvok::windowed {

class RadioGroup : public QGroupBox {
    Q_OBJECT
  public:
    explicit RadioGroup(const QString& caption, QWidget* parent = nullptr);

    // Replaces the items (nothing chosen afterwards).
    void setItems(const std::vector<std::string>& items);
    std::vector<std::string> items() const;
    int count() const;
    std::string itemText(int index) const;
    // The chosen item's index, -1 when none.
    int itemIndex() const;
    // Chooses an item; -1 (or an index out of range) chooses none. Emits no click.
    void setItemIndex(int index);
    QRadioButton* button(int index) const;
    // Chooses the item as a person's click would (emits clicked).
    void click(int index);

  signals:
    void clicked(int index);

  private:
    QButtonGroup* group_;
    std::vector<QRadioButton*> buttons_;
};

}  // namespace tamvok::windowed
