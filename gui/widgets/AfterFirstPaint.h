#pragma once
// Work the user should not wait for at start-up, held back until the window is on screen.

#include <functional>

class QWidget;

// Runs `work` once, after `painted` is first painted and the events waiting then are handled.
// Nothing runs if `painted` goes first.
void AfterFirstPaint(QWidget* painted, std::function<void()> work);
