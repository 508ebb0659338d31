#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QKeyEvent;
class QQuickItem;
class QQuickWindow;

namespace brinquell {

// The window's menu bar from the keyboard, as desktops on Linux do it (registered in
// QmlTypes.h as the singleton MenuKeys): F10 opens the first menu and closes an open one; in an
// open menu the underlined letter of an entry chooses it, with or without Alt. Alt with a
// title's letter, the arrows and Escape are the menu bar's own. The access keys are underlined
// while Alt is held and while a menu opened from the keyboard is open.
//
// The Menu key and Shift+F10 open the context menu of the element with the focus, at the element:
// an element with a context menu has a function `openContextMenu()` that opens it there; the
// focused control, else the nearest element around it that has one, else the current row of a
// focused list, is asked.
class MenuKeys : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool mnemonicsShown READ mnemonicsShown NOTIFY mnemonicsShownChanged FINAL)

public:
    explicit MenuKeys(QObject* parent = nullptr);
    ~MenuKeys() override;

    bool mnemonicsShown() const { return altHeld_ || keyboardMenu_; }

    // Watches the keys of the window that shows `menuBar` (a MenuBar of Qt Quick Controls).
    Q_INVOKABLE void attach(QQuickItem* menuBar);

    // A menu text as a label shows it: escaped styled text, its access key underlined when
    // `underlined` (bound to mnemonicsShown).
    Q_INVOKABLE static QString label(const QString& text, bool underlined);
    // A menu text without its access key's mark, for accessibility.
    Q_INVOKABLE static QString plain(const QString& text);
    // A text of the user's (a collection's name) as a menu entry's text: its ampersands stay.
    Q_INVOKABLE static QString literal(QString text);

    // Opens the context menu that the Menu key opens with `focused` having the focus; false when
    // no element there has one.
    static bool openContextMenu(QQuickItem* focused);

signals:
    void mnemonicsShownChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void watchWindow();
    void watchMenus();
    void menuVisibilityChanged();

private:
    // The bar's menu that is open, or nothing.
    QObject* openMenu() const;
    // Opens the bar's first menu as Alt with its letter does.
    void openFirstMenu();
    // The entry of `menu` that `key` chooses: shown, enabled, with that access key.
    QQuickItem* entryFor(QObject* menu, QChar key) const;
    void choose(QQuickItem* entry);
    bool isEntryKey(QKeyEvent* key, QChar* letter) const;
    void setAltHeld(bool held);
    void setKeyboardMenu(bool open);

    QPointer<QQuickItem> menuBar_;
    QPointer<QQuickWindow> window_;
    bool altHeld_ = false;
    bool keyboardMenu_ = false;
    // The last key or button pressed came from the keyboard: a menu opening now was opened by a key.
    bool lastInputFromKeyboard_ = false;
    // The program-wide event filter is installed (while a menu of the bar is open).
    bool watchingShortcuts_ = false;
};

}  // namespace brinquell
