#include "VkSimulationSimplyWindow.h"

VkSimulationSimplyWindow::VkSimulationSimplyWindow(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("VkSimulationSimplyWindow"));
    resize(400, 300);
}
