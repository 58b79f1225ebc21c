/*
 * Turns the simple view's signals into window actions: minimise, close, hide, show and a change of
 * height. Mouse presses in the top strip start a drag that later moves follow until the left
 * button is released. A close request, from the view or from the system, ends up in closeEvent(),
 * which asks before it lets the window go.
 */
#include "VkSimulationSimplyWindow.h"
#include "ui_VkSimulationSimplyWindow.h"

#include "VkMessageBox.h"
#include "VkSimulationSimplyForm.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QMouseEvent>

VkSimulationSimplyWindow::VkSimulationSimplyWindow(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::VkSimulationSimplyWindow)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);

    // The form emitted vkChangeFrame(0) while it was built, before these
    // exist: the window keeps its 453 x 270 until the panel is first used.
    VkSimulationSimplyForm* form = ui->wgtSimply;
    connect(form, &VkSimulationSimplyForm::vkMinimum, this, &QWidget::showMinimized);
    connect(form, &VkSimulationSimplyForm::vkClose, this, &QWidget::close);
    connect(form, &VkSimulationSimplyForm::vkChangeFrame, this, &VkSimulationSimplyWindow::onChangeFrame);
    connect(form, &VkSimulationSimplyForm::logoClicked, this, &QWidget::hide);
    connect(form, &VkSimulationSimplyForm::vkShow, this, &QWidget::show);

    dragging = false;
    dragOffset = QPoint(0, 0);
    // Fixed at the construction width; later size changes leave it alone.
    dragArea = QRect(QPoint(0, 0), QPoint(width() - 1, 49));
}

VkSimulationSimplyWindow::~VkSimulationSimplyWindow()
{
    // Frees only the generated holder; the widgets it points to are children of this window and go
    // with it.
    delete ui;
}

VkSimulationSimplyForm* VkSimulationSimplyWindow::simpleView() const
{
    return ui->wgtSimply;
}

void VkSimulationSimplyWindow::onChangeFrame(int flag)
{
    // Both sizes keep the width at 453, so the drag strip measured in the constructor still spans
    // the window.
    if (flag)
        setFixedSize(453, 378);
    else
        setFixedSize(453, 255);
    adjustSize();
}

void VkSimulationSimplyWindow::mousePressEvent(QMouseEvent* event)
{
    // A QRect made from two corner points includes both, so a press at y = 49 starts a drag and
    // one at y = 50 does not.
    if (event->button() == Qt::LeftButton && dragArea.contains(event->localPos().toPoint())) {
        dragging = true;
        // The grab point stays under the cursor: with the window at (200,100) and a press at
        // screen (260,120) the offset is (60,20), and a move to (300,150) puts the window at
        // (240,130).
        dragOffset = event->screenPos().toPoint() - pos();
    }
}

void VkSimulationSimplyWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging)
        move(event->screenPos().toPoint() - dragOffset);
}

void VkSimulationSimplyWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragging = false;
}

void VkSimulationSimplyWindow::closeEvent(QCloseEvent* event)
{
    const int answer = askQuestionBox(this, tr("LabConfirm"), QStringLiteral("%1?").arg(tr("MsgQuesExit")),
                                      QMessageBox::No, tr("BtnExit"), tr("BtnCancel"));
    // Any answer but Yes ignores the event, which keeps the window open.
    if (answer == QMessageBox::Yes)
        event->accept();
    else
        event->ignore();
}
