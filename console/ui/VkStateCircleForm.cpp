/*
 * Shows state numbers as coloured dots by looking up the label for an index and replacing its
 * whole style sheet.
 */
#include "VkStateCircleForm.h"
#include "ui_VkStateCircleForm.h"

VkStateCircleForm::VkStateCircleForm(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::VkStateCircleForm)
{
    ui->setupUi(this);
    labels = {{0, ui->lab0}, {1, ui->lab1}, {2, ui->lab2}, {3, ui->lab3}, {4, ui->lab4}, {5, ui->lab5}};
}

VkStateCircleForm::~VkStateCircleForm()
{
    delete ui;
}

void VkStateCircleForm::setState(int index, int state)
{
    // value() gives null for an unknown index and, unlike operator[], adds no entry to the map.
    QLabel* label = labels.value(index, nullptr);
    if (!label)
        return;
    switch (state) {
    case 0:
        label->setStyleSheet(QStringLiteral("QLabel{background-color: gray; border-radius: 10px;}"));
        break;
    case 1:
        label->setStyleSheet(
            QStringLiteral("QLabel{background-color: rgb(8,141,242); border-radius: 10px;}"));
        break;
    case 2:
        label->setStyleSheet(
            QStringLiteral("QLabel{background-color: rgb(255,98,98); border-radius: 10px;}"));
        break;
    // An unknown state leaves the dot in its last colour.
    default:
        break;
    }
}
