#pragma once
// A status bar of fixed-width text panels; in a narrow window the first one gives way. Like a
// panel-mode status bar, it also holds a single text that other code may set; that text is kept
// but never shown while the panels are.

#include <QStatusBar>
#include <QString>
#include <QVector>

class QLabel;

struct PanelSpec {
    int width;
    Qt::Alignment alignment;
};

class PanelStatusBar : public QStatusBar {
    Q_OBJECT
public:
    PanelStatusBar(const QVector<PanelSpec>& panels, QWidget* parent = nullptr);

    int panelCount() const { return int(panels_.size()); }
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    void setPanelToolTip(int index, const QString& text);

    QString simpleText() const { return simpleText_; }
    void setSimpleText(const QString& text) { simpleText_ = text; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void FitFirstPanel();
    int FirstPanelNarrowest() const;

    QVector<QLabel*> panels_;
    int firstWidth_ = 0; // the first panel's own width, which it takes when there is room
    QString simpleText_;
};
