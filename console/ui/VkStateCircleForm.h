#pragma once

#include <QMap>
#include <QWidget>

class QLabel;

namespace Ui {
class VkStateCircleForm;
}

// A column of six dots, each grey, blue or red by its state.
class VkStateCircleForm : public QWidget
{
    Q_OBJECT
public:
    explicit VkStateCircleForm(QWidget* parent = nullptr);
    ~VkStateCircleForm() override;

    // state 0 grey, 1 blue, 2 red; other values and indices change nothing.
    void setState(int index, int state);

private:
    Ui::VkStateCircleForm* ui;
    QMap<int, QLabel*> labels;
};
