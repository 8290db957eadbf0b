#pragma once
// A document file dropped on the main window, the editor included, is opened as Open does, after
// the question about unsaved text.

#include <QObject>
#include <QString>

class DocumentCommands;
class QWidget;
class TMemo;

class FileDrop : public QObject {
    Q_OBJECT
public:
    // Takes drops on `window` and on `editor`, whose own drops are text; opens through `documents`.
    FileDrop(QWidget* window, TMemo* editor, DocumentCommands* documents);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    DocumentCommands* documents_;
};
