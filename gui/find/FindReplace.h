#pragma once
// Find and replace in the editor: two non-modal dialogs, made once, that keep their texts and
// options from one use to the next, and the find, replace and replace-all steps they run.

#include "search/Search.h"

#include <QDialog>

#include <initializer_list>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QAction;
class TMemo;

// What the find and the replace dialog share: the search text, the two check boxes, the
// "Найти далее" button and a column of buttons.
class SearchDialog : public QDialog {
    Q_OBJECT
public:
    QString What() const;
    virtual ov::SearchOptions Options() const;

    QLineEdit* FindText = nullptr;
    QCheckBox* WholeWord = nullptr;
    QCheckBox* MatchCase = nullptr;
    QPushButton* FindNextButton = nullptr;

protected:
    SearchDialog(const QString& title, const QString& objectName, QWidget* parent);
    QPushButton* AddButton(const QString& caption, const QString& objectName);
    // Tab goes down the fields as they are seen, the search text, then `fieldsBelowText`, then the
    // check boxes, and then down the buttons.
    void OrderTabs(std::initializer_list<QWidget*> fieldsBelowText);

    QGridLayout* grid_ = nullptr;     // labels and fields; row 0 holds the search text
    QVBoxLayout* buttons_ = nullptr;  // the button column at the right
};

// Searches in either direction; at the first use upwards, with both check boxes off.
class FindDialog final : public SearchDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget* parent);
    ov::SearchOptions Options() const override;

    QRadioButton* Up = nullptr;
    QRadioButton* Down = nullptr;
};

// Searches downwards and replaces one match or all of them.
class ReplaceDialog final : public SearchDialog {
    Q_OBJECT
public:
    explicit ReplaceDialog(QWidget* parent);

    QLineEdit* ReplaceText = nullptr;
    QPushButton* ReplaceButton = nullptr;
    QPushButton* ReplaceAllButton = nullptr;
};

struct FindActions {
    QList<QAction*> find; // Find, Find next and the context menu's Find
    QAction* replace;
};

class FindReplace : public QObject {
    Q_OBJECT
public:
    // Binds both dialogs, made over `window`, to `editor`.
    FindReplace(QWidget* window, TMemo* editor, const FindActions& actions);

    void ShowFind();
    void ShowReplace();

private:
    // Selects the next match from the selection, or says under `caption` that there is none.
    bool FindNext(SearchDialog* dialog, const QString& caption);
    void Replace();
    void ReplaceAll();
    void SelectRange(std::size_t start, std::size_t end);

    TMemo* memo_;
    FindDialog* find_;
    ReplaceDialog* replace_;
};
