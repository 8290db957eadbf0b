/*
 * Builds the two search dialogs and runs their buttons against the editor. A press reads the
 * dialog's text and options, searches the editor's raw text from the current selection, and shows
 * a match by selecting it. That selection is the only state carried from one step to the next:
 * Replace() acts on what FindNext() selected, and the next search starts from there. Positions
 * found in the raw text serve directly as cursor positions, so no conversion is needed between the
 * two.
 */
#include "find/FindReplace.h"

#include "editor/TMemo.h"
#include "platform/HeapReuse.h"
#include "widgets/AccessibleName.h"
#include "widgets/Utf16.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString FindCaption = u"Find"_s;
const QString ReplaceCaption = u"Replace"_s;

void ShowNotFound(QWidget* parent, const QString& caption, const QString& what)
{
    QMessageBox::information(parent, caption, u"Search string '%1' not found"_s.arg(what));
}

// Returns the widget in its own type, so that it can be made, named and stored in one expression.
template <class Widget>
Widget* Named(Widget* widget, const QString& objectName)
{
    widget->setObjectName(objectName);
    return widget;
}

// On a dialog that is already open show() changes nothing, so raise() and activateWindow() are
// what bring it forward and give it the keyboard.
void Present(QDialog* dialog)
{
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace

// Lays out the shared part. A derived constructor then fills grid_ from row 1 on, adds its buttons
// below the find button, and calls OrderTabs() last, since that walks the buttons present at the
// time.
SearchDialog::SearchDialog(const QString& title, const QString& objectName, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(title);
    setModal(false);
    // The widgets below are made without a parent; they become children of the dialog, and are
    // deleted with it, once their layout hangs under this one.
    auto* columns = new QHBoxLayout(this);
    auto* fields = new QVBoxLayout;
    grid_ = new QGridLayout;
    buttons_ = new QVBoxLayout;
    columns->addLayout(fields);
    columns->addLayout(buttons_);

    FindText = Named(new QLineEdit, u"FindText"_s);
    auto* whatLabel = new QLabel(u"Что:"_s);
    NameByLabel(whatLabel, FindText);
    grid_->addWidget(whatLabel, 0, 0);
    grid_->addWidget(FindText, 0, 1);
    fields->addLayout(grid_);
    WholeWord = Named(new QCheckBox(u"Только слово целиком"_s), u"WholeWord"_s);
    MatchCase = Named(new QCheckBox(u"С учетом регистра"_s), u"MatchCase"_s);
    fields->addWidget(WholeWord);
    fields->addWidget(MatchCase);
    fields->addStretch();

    FindNextButton = AddButton(u"Найти далее"_s, u"FindNextButton"_s);
    // Enter in a text field presses this button.
    FindNextButton->setDefault(true);
}

QPushButton* SearchDialog::AddButton(const QString& caption, const QString& objectName)
{
    auto* button = Named(new QPushButton(caption), objectName);
    buttons_->addWidget(button);
    return button;
}

void SearchDialog::OrderTabs(std::initializer_list<QWidget*> fieldsBelowText)
{
    QWidget* last = FindText;
    // Each call ties one widget behind the previous one, so the calls together form a single chain
    // that starts at the search text.
    const auto follow = [&](QWidget* widget) {
        setTabOrder(last, widget);
        last = widget;
    };
    for (QWidget* field : fieldsBelowText)
        follow(field);
    follow(WholeWord);
    follow(MatchCase);
    for (int i = 0; i < buttons_->count(); ++i)
        if (QWidget* button = buttons_->itemAt(i)->widget())
            follow(button);
}

QString SearchDialog::What() const
{
    return FindText->text();
}

ov::SearchOptions SearchDialog::Options() const
{
    // The leading true means downwards: ReplaceDialog keeps it, while FindDialog overwrites it
    // from its radio buttons.
    return {true, MatchCase->isChecked(), WholeWord->isChecked()};
}

FindDialog::FindDialog(QWidget* parent)
    : SearchDialog(u"Найти"_s, u"FindDialog"_s, parent)
{
    auto* direction = new QGroupBox(u"Направление"_s);
    auto* row = new QHBoxLayout(direction);
    Up = Named(new QRadioButton(u"Вверх"_s), u"Up"_s);
    Down = Named(new QRadioButton(u"Вниз"_s), u"Down"_s);
    row->addWidget(Up);
    row->addWidget(Down);
    Up->setChecked(true);
    grid_->addWidget(direction, 1, 1, Qt::AlignRight);
    // Hiding instead of closing for good keeps the typed text and the options for the next use.
    connect(AddButton(u"Отмена"_s, u"CancelButton"_s), &QPushButton::clicked, this, &QDialog::hide);
    buttons_->addStretch();
    OrderTabs({Up, Down});
}

ov::SearchOptions FindDialog::Options() const
{
    ov::SearchOptions options = SearchDialog::Options();
    options.down = Down->isChecked();
    return options;
}

ReplaceDialog::ReplaceDialog(QWidget* parent)
    : SearchDialog(u"Заменить"_s, u"ReplaceDialog"_s, parent)
{
    ReplaceText = Named(new QLineEdit, u"ReplaceText"_s);
    auto* withLabel = new QLabel(u"Чем:"_s);
    NameByLabel(withLabel, ReplaceText);
    grid_->addWidget(withLabel, 1, 0);
    grid_->addWidget(ReplaceText, 1, 1);
    ReplaceButton = AddButton(u"Заменить"_s, u"ReplaceButton"_s);
    ReplaceAllButton = AddButton(u"Заменить все"_s, u"ReplaceAllButton"_s);
    connect(AddButton(u"Отмена"_s, u"CancelButton"_s), &QPushButton::clicked, this, &QDialog::hide);
    buttons_->addStretch();
    OrderTabs({ReplaceText});
}

// The window is parent to this object and to both dialogs and deletes them; the editor is only
// referred to and has to outlive any press of a button.
FindReplace::FindReplace(QWidget* window, TMemo* editor, const FindActions& actions)
    : QObject(window)
    , memo_(editor)
    , find_(new FindDialog(window))
    , replace_(new ReplaceDialog(window))
{
    for (QAction* item : actions.find)
        connect(item, &QAction::triggered, this, &FindReplace::ShowFind);
    connect(actions.replace, &QAction::triggered, this, &FindReplace::ShowReplace);
    connect(find_->FindNextButton, &QPushButton::clicked, this, [this] { FindNext(find_, FindCaption); });
    connect(replace_->FindNextButton, &QPushButton::clicked, this, [this] { FindNext(replace_, ReplaceCaption); });
    connect(replace_->ReplaceButton, &QPushButton::clicked, this, &FindReplace::Replace);
    connect(replace_->ReplaceAllButton, &QPushButton::clicked, this, &FindReplace::ReplaceAll);
}

void FindReplace::ShowFind()
{
    Present(find_);
}

void FindReplace::ShowReplace()
{
    Present(replace_);
}

// The result tells Replace() whether there is now a selection to work on. The message box is
// opened over the dialog that asked, not over the main window.
bool FindReplace::FindNext(SearchDialog* dialog, const QString& caption)
{
    // The raw text has every character as it is, at the same places as in the editor.
    const std::u16string_view text = memo_->RawText();
    // The cursor is read after RawText(), which first types in any waiting keys and may thereby
    // move the caret.
    const QTextCursor cursor = memo_->textCursor();
    const std::size_t start = std::size_t(cursor.selectionStart());
    // A range is a start and a length: a selection from 10 to 14 gives {10, 4}, and a bare caret
    // at 10 gives {10, 0}.
    const ov::TextRange selection{start, std::size_t(cursor.selectionEnd()) - start};
    const auto match = ov::FindText(text, Utf16(dialog->What()), dialog->Options(), selection);
    if (!match) {
        ShowNotFound(dialog, caption, dialog->What());
        return false;
    }
    SelectRange(match->start, match->end());
    return true;
}

// With nothing selected the press first finds a match; a selection that is the search text is
// replaced; then the next match is selected.
void FindReplace::Replace()
{
    if (!memo_->textCursor().hasSelection() && !FindNext(replace_, ReplaceCaption))
        return;
    QTextCursor cursor = memo_->textCursor();
    const QString selected = cursor.selectedText();
    // A selection that differs from the search text, such as one the user made by hand, is left
    // alone, and the press only moves on to the next match.
    if (ov::SameText(Utf16(selected), Utf16(replace_->What()), replace_->Options().matchCase)) {
        cursor.insertText(replace_->ReplaceText->text());
        // `cursor` is a copy, so the editor's own caret has to be put after the new text for the
        // next search to go on from there.
        memo_->setTextCursor(cursor);
    }
    FindNext(replace_, ReplaceCaption);
}

// Replaces every match after the selection, as one edit for Undo. Only the range from the first
// match to the end of the last one is set anew; the rest of the text is not touched.
void FindReplace::ReplaceAll()
{
    const QString what = replace_->What();
    const QString with = replace_->ReplaceText->text();
    // For example, replacing "a" by "xy" in "a-b-a" with the caret at 0 changes the range 0 to 5,
    // and the new text for it, "xy-b-xy", has 7 characters.
    const ov::ReplaceAllPlan plan(memo_->RawText(), Utf16(what), Utf16(with), replace_->Options(),
                                  std::size_t(memo_->textCursor().selectionEnd()));
    if (plan.Count() == 0) {
        ShowNotFound(replace_, ReplaceCaption, what);
        return;
    }
    // What depends on the old text, the plan's Write() and Changed(), is done before insertText(),
    // because the view from RawText() is valid only until the text changes. Afterwards only the
    // count is read.
    QString replaced(qsizetype(plan.NewLength()), Qt::Uninitialized);
    plan.Write(reinterpret_cast<char16_t*>(replaced.data()));
    QTextCursor range(memo_->document());
    range.setPosition(int(plan.Changed().start));
    // The first setPosition() drops the anchor at the start and this one stretches the selection
    // to the end, so that insertText() replaces the whole range.
    range.setPosition(int(plan.Changed().end()), QTextCursor::KeepAnchor);
    range.insertText(replaced);
    memo_->moveCursor(QTextCursor::Start);
    QTimer::singleShot(0, &ov::ReturnFreedMemory); // the plan and the replaced text, once freed
    QMessageBox::information(replace_, ReplaceCaption,
                             u"%1 occurence(s) of '%2' were replaced"_s.arg(QString::number(plan.Count()), what));
}

// The anchor goes to `start` and the caret to `end`, so scrolling to the caret brings the end of
// the match into view.
void FindReplace::SelectRange(std::size_t start, std::size_t end)
{
    QTextCursor cursor = memo_->textCursor();
    cursor.setPosition(int(start));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    memo_->setTextCursor(cursor);
    memo_->ensureCursorVisible();
}
