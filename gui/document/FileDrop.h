#pragma once
// A document file dropped on the main window, the editor included, is opened as Open does, after
// the question about unsaved text.

#include <QObject>
#include <QString>

class TForm1;

class FileDrop : public QObject {
    Q_OBJECT
public:
    explicit FileDrop(TForm1& form);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    TForm1& form_;
};
