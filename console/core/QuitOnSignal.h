#pragma once

class QCoreApplication;

// SIGTERM and SIGINT end the event loop as a quit does, so the console shuts
// down in order (its links closed, its recording closed with its totals)
// when it is stopped from outside. Nothing on Windows.
void quitOnTerminationSignals(QCoreApplication& app);
