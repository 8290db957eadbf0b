#pragma once
// Ties a caption to the field it names, for the keyboard and for screen readers alike.

class QLabel;
class QWidget;

// Makes `label` the buddy of `field` and names `field` after the label's text, without the
// accelerator mark and the closing colon. An editable combo box's own line edit gets the name too,
// since a screen reader on Linux reads the box by its value and the line edit by its name.
void NameByLabel(QLabel* label, QWidget* field);
