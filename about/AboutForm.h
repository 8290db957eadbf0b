#pragma once
// The About box: the program's name, version and maker, two links, and the error-report mail.
// It also serves the Help menu. Every address goes to the desktop through a replaceable opener.

#include <QDialog>
#include <QUrl>

#include <functional>

class LinkLabel;
class QAction;
class QLabel;
class QPushButton;

class TAboutF : public QDialog {
    Q_OBJECT
public:
    // Hands an address to the desktop; false when the desktop could not open it.
    using UrlOpener = std::function<bool(const QUrl&)>;

    explicit TAboutF(QWidget* parent);

    // "Kestrin SoftWare" opens the maker's site; "О программе" shows this box modally.
    void ConnectHelpMenu(QAction* makerSite, QAction* about);
    void setOpener(UrlOpener opener) { opener_ = std::move(opener); }

    QLabel* Label2 = nullptr;
    QLabel* Label7 = nullptr;
    LinkLabel* Label4 = nullptr;
    LinkLabel* Label9 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

private:
    void BuildHeaderBand();
    void BuildMakerLines();
    void BuildButtons();
    QUrl ErrorReportAddress() const;
    void Button2Click();

    UrlOpener opener_;
};
