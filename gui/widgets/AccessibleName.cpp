/*
 * Links a caption label with its field and derives the field's accessible name from the caption.
 */
#include "widgets/AccessibleName.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

void NameByLabel(QLabel* label, QWidget* field)
{
    label->setBuddy(field);
    // Trimming precedes the colon test, so "&Font: " becomes "Font:" and then "Font".
    QString name = label->text().remove(u'&').trimmed();
    if (name.endsWith(u':'))
        name.chop(1);
    field->setAccessibleName(name);
    if (auto* box = qobject_cast<QComboBox*>(field); box && box->lineEdit())
        box->lineEdit()->setAccessibleName(name);
}
