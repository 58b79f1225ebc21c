#pragma once

#include <QWidget>

// The console's frameless top-level window; it will hold the simple view.
class VkSimulationSimplyWindow : public QWidget
{
    Q_OBJECT
public:
    explicit VkSimulationSimplyWindow(QWidget *parent = nullptr);
};
