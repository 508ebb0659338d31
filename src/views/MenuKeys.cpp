#include "MenuKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include "texts/Mnemonics.h"

namespace brinquell {

namespace {

int countOf(QObject* container) { return container ? container->property("count").toInt() : 0; }

QQuickItem* itemAt(QObject* container, int index) {
    QQuickItem* item = nullptr;
    QMetaObject::invokeMethod(container, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
    return item;
}

bool offersContextMenu(QObject* item) { return item && item->metaObject()->indexOfMethod("openContextMenu()") >= 0; }

// The current row of a list, while it is shown in the list's view.
QQuickItem* shownCurrentRow(QQuickItem* list) {
    if (!list->inherits("QQuickItemView")) return nullptr;
    auto* row = list->property("currentItem").value<QQuickItem*>();
    if (!row || !row->isVisible()) return nullptr;
    const QRectF place = row->mapRectToItem(list, QRectF(0, 0, row->width(), row->height()));
    return place.intersects(QRectF(0, 0, list->width(), list->height())) ? row : nullptr;
}

bool isContextMenuKey(QKeyEvent* key) {
    const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
           (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

}  // namespace

MenuKeys::MenuKeys(QObject* parent) : QObject(parent) {}

MenuKeys::~MenuKeys() {
    if (watchingShortcuts_) QCoreApplication::instance()->removeEventFilter(this);
}

void MenuKeys::attach(QQuickItem* menuBar) {
    if (!menuBar || menuBar_ == menuBar) return;
    menuBar_ = menuBar;
    connect(menuBar, &QQuickItem::windowChanged, this, &MenuKeys::watchWindow);
    // The bar's titles are made after the bar: watch the menus once they are there.
    connect(menuBar, SIGNAL(countChanged()), this, SLOT(watchMenus()));
    watchWindow();
    watchMenus();
}

void MenuKeys::watchWindow() {
    QQuickWindow* window = menuBar_ ? menuBar_->window() : nullptr;
    if (window == window_) return;
    if (window_) window_->removeEventFilter(this);
    window_ = window;
    if (window_) window_->installEventFilter(this);
}

void MenuKeys::watchMenus() {
    for (int i = 0; i < countOf(menuBar_); ++i) {
        QQuickItem* title = itemAt(menuBar_, i);
        auto* menu = title ? title->property("menu").value<QObject*>() : nullptr;
        if (!menu) continue;
        // A menu that opens after a key (F10, Alt with a letter, an arrow from its neighbour)
        // shows its access keys until the bar's last menu closes.
        connect(menu, SIGNAL(visibleChanged()), this, SLOT(menuVisibilityChanged()), Qt::UniqueConnection);
    }
}

void MenuKeys::menuVisibilityChanged() {
    const bool open = openMenu() != nullptr;
    if (open && lastInputFromKeyboard_) setKeyboardMenu(true);
    if (!open) setKeyboardMenu(false);
    // Alt with an entry's letter is first offered as a shortcut to the item with the focus, not
    // to the window: while a menu is open, that offer is watched for the whole program.
    if (open != watchingShortcuts_) {
        watchingShortcuts_ = open;
        if (open) QCoreApplication::instance()->installEventFilter(this);
        else QCoreApplication::instance()->removeEventFilter(this);
    }
}

QObject* MenuKeys::openMenu() const {
    for (int i = 0; i < countOf(menuBar_); ++i) {
        QQuickItem* title = itemAt(menuBar_, i);
        auto* menu = title ? title->property("menu").value<QObject*>() : nullptr;
        if (menu && menu->property("visible").toBool()) return menu;
    }
    return nullptr;
}

void MenuKeys::openFirstMenu() {
    // The bar opens a menu from the keyboard when its title is triggered, as Alt with the
    // title's letter does.
    if (QQuickItem* first = itemAt(menuBar_, 0)) QMetaObject::invokeMethod(first, "triggered");
}

QQuickItem* MenuKeys::entryFor(QObject* menu, QChar key) const {
    for (int i = 0; i < countOf(menu); ++i) {
        QQuickItem* entry = itemAt(menu, i);
        if (entry && entry->isVisible() && entry->isEnabled() &&
            Mnemonics::key(entry->property("text").toString()) == key)
            return entry;
    }
    return nullptr;
}

void MenuKeys::choose(QQuickItem* entry) {
    // As a click does: the entry's signal closes the menu, then its action runs.
    auto* action = entry->property("action").value<QObject*>();
    QMetaObject::invokeMethod(entry, "triggered");
    if (action) QMetaObject::invokeMethod(action, "trigger", Q_ARG(QObject*, entry));
}

// An entry's letter while its menu is open, with or without Alt.
bool MenuKeys::isEntryKey(QKeyEvent* key, QChar* letter) const {
    const auto modifiers = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const QString text = key->text();
    if (text.size() != 1 || !text[0].isLetterOrNumber()) return false;
    if (modifiers != Qt::NoModifier && modifiers != Qt::AltModifier) return false;
    *letter = text[0].toUpper();
    return true;
}

bool MenuKeys::openContextMenu(QQuickItem* focused) {
    for (QQuickItem* item = focused; item; item = item->parentItem()) {
        QQuickItem* row = item == focused ? shownCurrentRow(item) : nullptr;
        QObject* owner = offersContextMenu(item) ? item : offersContextMenu(row) ? row : nullptr;
        if (owner) return QMetaObject::invokeMethod(owner, "openContextMenu");
    }
    return false;
}

bool MenuKeys::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // An entry's own letter with Alt is no shortcut while its menu is open: it comes as a
        // key press, and chooses the entry below.
        QChar letter;
        QObject* open = openMenu();
        if (open && isEntryKey(static_cast<QKeyEvent*>(event), &letter) && entryFor(open, letter)) {
            event->accept();
            return true;
        }
        break;
    }
    default:
        break;
    }
    // The rest only as the window receives it: the program-wide watch sees each key again on
    // its way to an item.
    if (watched != window_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        lastInputFromKeyboard_ = true;
        if (key->key() == Qt::Key_Alt) {
            setAltHeld(true);
            // An open menu stays open: Alt only shows the keys, for Alt with an entry's letter.
            if (openMenu()) return true;
            break;
        }
        setAltHeld(key->modifiers().testFlag(Qt::AltModifier) && altHeld_);
        if (isContextMenuKey(key) && !openMenu() && openContextMenu(window_->activeFocusItem())) return true;
        // F10 alone: Shift+F10 is a context menu's key.
        if (key->key() == Qt::Key_F10 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (QObject* open = openMenu()) QMetaObject::invokeMethod(open, "close");
            else openFirstMenu();
            return true;
        }
        // In an open menu an entry's letter chooses it, with Alt or without; a letter no entry
        // has goes on to the bar (Alt with a title's letter opens that menu instead).
        QChar letter;
        QObject* open = openMenu();
        if (open && isEntryKey(key, &letter)) {
            if (QQuickItem* entry = entryFor(open, letter)) {
                choose(entry);
                return true;
            }
        }
        break;
    }
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt) {
            setAltHeld(false);
            if (openMenu()) return true;
        }
        break;
    case QEvent::MouseButtonPress:
        lastInputFromKeyboard_ = false;
        break;
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
        setAltHeld(false);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void MenuKeys::setAltHeld(bool held) {
    if (held == altHeld_) return;
    const bool before = mnemonicsShown();
    altHeld_ = held;
    if (mnemonicsShown() != before) emit mnemonicsShownChanged();
}

void MenuKeys::setKeyboardMenu(bool open) {
    if (open == keyboardMenu_) return;
    const bool before = mnemonicsShown();
    keyboardMenu_ = open;
    if (mnemonicsShown() != before) emit mnemonicsShownChanged();
}

QString MenuKeys::label(const QString& text, bool underlined) { return Mnemonics::styled(text, underlined); }

QString MenuKeys::plain(const QString& text) { return Mnemonics::plain(text); }

QString MenuKeys::literal(QString text) { return text.replace(QLatin1Char('&'), QLatin1String("&&")); }

}  // namespace brinquell
