#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QRect>

namespace Ui {
class VkSimulationSimplyWindow;
}

class VkSimulationSimplyForm;

// The console's frameless top-level window. Its only content is the simple
// view; the detailed view is a second top-level window that takes turns with
// it on screen. Dragged by its top 50 pixels; closing asks first.
class VkSimulationSimplyWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit VkSimulationSimplyWindow(QWidget* parent = nullptr);
    ~VkSimulationSimplyWindow() override;

    VkSimulationSimplyForm* simpleView() const;
    QRect dragRect() const { return dragArea; }
    bool isDragging() const { return dragging; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    // 1: the fault panel is out (453 x 378), 0: folded in (453 x 255).
    void onChangeFrame(int flag);

private:
    Ui::VkSimulationSimplyWindow* ui;
    bool dragging = false;
    QPoint dragOffset;
    QRect dragArea;
};
