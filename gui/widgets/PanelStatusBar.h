#pragma once
// A status bar of text panels, each of its own width; in a narrow window the first one gives
// way, and the others widen to show a text longer than their width. Like a panel-mode status
// bar, it also holds a single text that other code may set; that text is kept but never shown
// while the panels are. A message shown for a while covers the first panel alone.

#include <QStatusBar>
#include <QString>
#include <QVector>

class QLabel;

struct PanelLayout {
    int width;
    Qt::Alignment alignment;
    QString name = {}; // what a screen reader calls the panel, before its text
};

class PanelStatusBar : public QStatusBar {
    Q_OBJECT
public:
    // How long a message about the page (a markup problem, an unread word list) stays shown.
    static constexpr int MessageShownMs = 10000;

    PanelStatusBar(const QVector<PanelLayout>& panels, QWidget* parent = nullptr);

    int panelCount() const { return int(panels_.size()); }
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    void setPanelToolTip(int index, const QString& text);

    QString simpleText() const { return simpleText_; }
    void setSimpleText(const QString& text) { simpleText_ = text; }

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void AddPanel(QLabel* label);
    void FitFirstPanel();
    int FirstPanelNarrowest() const;

    QVector<QLabel*> panels_;
    QVector<int> ownWidths_; // each panel's own width; the first takes it when there is room
    QVector<QString> names_;
    QString simpleText_;
};
