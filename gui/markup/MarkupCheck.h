#pragma once
// Checks the editor's page for broken tags after every pause in typing: marks them in the editor,
// shows their number in panel 3 of the status bar, and takes the caret to them one by one with
// the Edit menu's "Следующая ошибка разметки".

#include "markup/ProblemChain.h"

#include <QObject>
#include <QTimer>

#include <vector>

class PanelStatusBar;
class QAction;
class QWidget;
class TMemo;

// Selects `span` of the editor's text, the caret at its end.
void SelectSpan(TMemo& memo, ov::Span span);

class MarkupCheck : public QObject {
    Q_OBJECT
public:
    // How long typing must stop before the text is checked again.
    static constexpr int DefaultPauseMs = 250;
    // How much is read at one turn of the event loop: about half a millisecond, so that a key
    // typed meanwhile waits no longer than a plain edit makes it wait.
    static constexpr std::size_t SliceCharacters = std::size_t(1) << 18;

    // `nextProblem` is the menu item that moves to the next problem; messages open over `window`.
    MarkupCheck(QWidget* window, TMemo* memo, PanelStatusBar* bar, QAction* nextProblem,
                int pauseMs = DefaultPauseMs);

    // Selects the next problem after the caret, wrapping to the first, and shows its message.
    void OnNextProblem();

private:
    void Check();
    void ReadSlice();
    void Publish();
    void ShowCount(std::size_t count);
    std::size_t NextIndex() const;
    void ShowMessage(const QString& message);

    QWidget* window_;
    TMemo* memo_;
    PanelStatusBar* bar_;
    QTimer pause_; // runs from each edit; the check waits for a pause in typing
    QTimer slice_; // reads the next slice at the next turn of the event loop
    ov::ProblemChain chain_;
    std::vector<ov::Problem> problems_;
    bool current_ = false;      // the problems are those of the text as it stands
    std::size_t lastShown_ = 0; // the problem the last OnNextProblem went to
};
