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
    // Hands an address to the desktop, then calls `done` with whether a program took it; the call
    // may come later, from the event loop, so the window never waits for the desktop.
    using UrlOpener = std::function<void(const QUrl&, std::function<void(bool)> done)>;

    explicit TAboutF(QWidget* parent);
    ~TAboutF() override;

    // "О программе": shows this box modally, on its "Закрыть" button.
    void ShowBox();
    // "Kestrin SoftWare": opens the maker's site.
    void OpenMakerSite();
    void setOpener(UrlOpener opener) { opener_ = std::move(opener); }
    // Hands `address` to the desktop; when no program takes it, says so in a box over `window`.
    void OpenOrReport(const QUrl& address, QWidget* window);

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
    void OnReportError();
    void OpenOnDesktop(const QUrl& address, const std::function<void(bool)>& done);
    void Open(const QString& address);

    UrlOpener opener_;
};
