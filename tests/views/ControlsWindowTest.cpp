// The shared controls (icon button, text button, segmented picker) in a small gallery: each
// state brought about by real input (the pointer resting on a control, a press, keyboard focus,
// a disabled control), grabbed light and dark into controls-light.png and controls-dark.png,
// and the keys that activate them.
#include <QPainter>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "WindowShots.h"
#include "WindowProgram.h"
#include "stores/Settings.h"
#include "theme/Theme.h"

using namespace brinquell;

namespace {

const char* const kControls[] = {"iconButton", "textButton", "primaryButton", "picker"};

// How many pixels differ clearly between two crops of the same size.
int differing(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!test::nearColor(a.pixelColor(x, y), b.pixelColor(x, y), 6)) ++n;
    return n;
}

int pixelsNear(const QImage& image, const QColor& c, int tolerance = 20) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test::nearColor(image.pixelColor(x, y), c, tolerance)) ++n;
    return n;
}

}  // namespace

class ControlsWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> base_;
    std::unique_ptr<WindowProgram> program_;
    std::unique_ptr<QObject> gallery_;
    std::unique_ptr<QQuickWindow> window_;

    QQuickItem* item(const QString& name) {
        QQuickItem* found = test::itemBelow(window_->contentItem(), name);
        if (!found) qWarning("no item %s", qPrintable(name));
        return found;
    }
    // The part of a control that takes the pointer: a picker's second segment (not chosen).
    QQuickItem* target(const QString& control, const QString& state) {
        QQuickItem* c = item(control + QLatin1Char('-') + state);
        return control == QLatin1String("picker") ? test::itemBelow(c, QStringLiteral("segment1")) : c;
    }
    QPoint centre(QQuickItem* i) { return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint(); }
    // A control's cell with room for its focus ring, in window coordinates.
    QRect cell(const QString& control, const QString& state) {
        QQuickItem* cellItem = item(control + QLatin1Char('-') + state)->parentItem();
        return cellItem->mapRectToScene(QRectF(0, 0, cellItem->width(), cellItem->height())).toRect();
    }
    QImage grab() {
        window_->requestUpdate();
        QImage image = window_->grabWindow();
        image.setDevicePixelRatio(1);
        return image.convertToFormat(QImage::Format_RGB32);
    }
    void rest() {
        QTest::mouseMove(window_.get(), QPoint(2, 2));
        window_->contentItem()->forceActiveFocus();
    }

private slots:
    void initTestCase() {
        base_ = std::make_unique<test::TempDir>();
        test::prepareWindowTest(base_->path());
        program_ = std::make_unique<WindowProgram>(false);
        QQmlComponent component(&program_->engine(),
                                QUrl::fromLocalFile(QStringLiteral(BRINQUELL_VIEWS_TEST_DIR "/ControlsGallery.qml")));
        gallery_.reset(component.create());
        QVERIFY2(gallery_, qPrintable(component.errorString()));
        auto* root = qobject_cast<QQuickItem*>(gallery_.get());
        window_ = std::make_unique<QQuickWindow>();
        window_->resize(int(root->width()), int(root->height()));
        root->setParentItem(window_->contentItem());
        window_->show();
        window_->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    void cleanupTestCase() {
        window_.reset();
        gallery_.reset();
        program_.reset();
    }

    // Hover, press and focus each change the control's look; a disabled control looks faint
    // and ignores the pointer. The screenshot puts every state of every control side by side.
    void everyStateShowsAndIsShot() {
        for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
            program_->theme().setScheme(scheme);
            rest();
            QImage sheet = grab();
            const QImage normal = sheet.copy();
            QPainter painter(&sheet);
            for (const char* c : kControls) {
                const QString control = QLatin1String(c);
                auto crop = [&](const QImage& image, const QString& state) {
                    return image.copy(cell(control, state));
                };
                // The same cell content at rest, for comparing: the "normal" column.
                auto atRest = [&](const QString& state) {
                    QImage restImage = normal.copy(cell(control, state));
                    return restImage;
                };

                QTest::mouseMove(window_.get(), centre(target(control, QStringLiteral("hover"))));
                QTRY_VERIFY(target(control, QStringLiteral("hover"))->property("hovered").toBool());
                const QImage hovered = crop(grab(), QStringLiteral("hover"));
                QVERIFY2(differing(hovered, atRest(QStringLiteral("hover"))) > 30, c);
                painter.drawImage(cell(control, QStringLiteral("hover")), hovered);

                QQuickItem* pressedTarget = target(control, QStringLiteral("pressed"));
                QTest::mouseMove(window_.get(), centre(pressedTarget));
                QTest::mousePress(window_.get(), Qt::LeftButton, {}, centre(pressedTarget));
                QTRY_VERIFY(pressedTarget->property("pressed").toBool());
                const QImage pressed = crop(grab(), QStringLiteral("pressed"));
                // Let go outside: no activation.
                const int activations = gallery_->property("activations").toInt();
                QTest::mouseMove(window_.get(), QPoint(2, 2));
                QTest::mouseRelease(window_.get(), Qt::LeftButton, {}, QPoint(2, 2));
                QCOMPARE(gallery_->property("activations").toInt(), activations);
                QVERIFY2(differing(pressed, atRest(QStringLiteral("pressed"))) > 30, c);
                QVERIFY2(differing(pressed, hovered) > 10, c);
                painter.drawImage(cell(control, QStringLiteral("pressed")), pressed);

                QQuickItem* focused = item(control + QStringLiteral("-focused"));
                if (control == QLatin1String("picker")) focused = test::itemBelow(focused, QStringLiteral("segment0"));
                focused->forceActiveFocus(Qt::TabFocusReason);
                QTRY_VERIFY(focused->property("visualFocus").toBool());
                const QImage ring = crop(grab(), QStringLiteral("focused"));
                QVERIFY2(pixelsNear(ring, test::paletteColor("accent", scheme)) > 40, c);
                painter.drawImage(cell(control, QStringLiteral("focused")), ring);
                rest();

                // Disabled: fainter than at rest, and a click does nothing.
                QVERIFY2(differing(crop(normal, QStringLiteral("disabled")), atRest(QStringLiteral("normal"))) > 10, c);
                const int before = gallery_->property("activations").toInt();
                QTest::mouseClick(window_.get(), Qt::LeftButton, {}, centre(target(control, QStringLiteral("disabled"))));
                QCOMPARE(gallery_->property("activations").toInt(), before);
            }
            painter.end();
            const QString name = QStringLiteral(BRINQUELL_SCREENSHOT_DIR "/controls-") +
                                 (scheme == ColorScheme::dark ? "dark" : "light") + QStringLiteral(".png");
            QVERIFY(sheet.save(name));
        }
        program_->theme().setScheme(ColorScheme::light);
    }

    // The focus ring stands 3:1 from what lies on either side of it, in both schemes, also
    // around a filled button of the ring's own hue: a gap of the ground parts it from the
    // control.
    void theFocusRingStandsOutOnBothSides() {
        QStringList faults;
        for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
            program_->theme().setScheme(scheme);
            for (const char* name : {"iconButton-focused", "textButton-focused", "primaryButton-focused"}) {
                rest();
                QQuickItem* focused = item(QLatin1String(name));
                focused->forceActiveFocus(Qt::TabFocusReason);
                QTRY_VERIFY(focused->property("visualFocus").toBool());
                window_->requestUpdate();
                const QImage image = window_->grabWindow();
                if (QString fault = test::focusRingFault(image, focused); !fault.isEmpty())
                    faults << fault + (scheme == ColorScheme::dark ? " (dark)" : " (light)");
            }
        }
        rest();
        program_->theme().setScheme(ColorScheme::light);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The picker's chosen segment differs little in fill from the others: its edge stands 3:1
    // from the track around it, and from a neighbour under the pointer, in both schemes.
    void thePickersChosenSegmentStandsOut() {
        QStringList faults;
        for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
            program_->theme().setScheme(scheme);
            rest();
            QQuickItem* hovered = target(QStringLiteral("picker"), QStringLiteral("hover"));
            QTest::mouseMove(window_.get(), centre(hovered));
            QTRY_VERIFY(hovered->property("hovered").toBool());
            const QImage image = grab();
            const QString in = scheme == ColorScheme::dark ? QStringLiteral(" (dark)") : QStringLiteral(" (light)");
            for (const char* state : {"normal", "hover"}) {
                QQuickItem* chosen =
                    test::itemBelow(item(QStringLiteral("picker-") + state), QStringLiteral("segment0"));
                QVERIFY(chosen && chosen->property("chosen").toBool());
                for (auto [side, name] : {std::pair{Qt::TopEdge, "top"}, std::pair{Qt::BottomEdge, "bottom"},
                                          std::pair{Qt::LeftEdge, "left"}, std::pair{Qt::RightEdge, "right"}}) {
                    const QString what = QStringLiteral("%1 picker, chosen segment's %2 edge%3").arg(state, name, in);
                    if (QString fault = test::edgeFault(image, chosen, side, what); !fault.isEmpty()) faults << fault;
                }
            }
        }
        rest();
        program_->theme().setScheme(ColorScheme::light);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Space, Return and Enter activate a focused button; the picker's arrows choose a
    // neighbour and keep the focus on the chosen segment.
    void keysActivate_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("icon button") << "iconButton-normal";
        QTest::newRow("text button") << "textButton-normal";
        QTest::newRow("primary text button") << "primaryButton-normal";
    }

    void keysActivate() {
        QFETCH(QString, control);
        rest();
        QQuickItem* button = item(control);
        button->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(button->hasActiveFocus());
        int count = gallery_->property("activations").toInt();
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(window_.get(), key);
            QCOMPARE(gallery_->property("activations").toInt(), ++count);
            QCOMPARE(gallery_->property("lastActivated").toString(), control);
        }
        // Other keys do nothing.
        QTest::keyClick(window_.get(), Qt::Key_A);
        QCOMPARE(gallery_->property("activations").toInt(), count);
    }

    void thePickerFollowsTheArrowKeys() {
        rest();
        QQuickItem* picker = item(QStringLiteral("picker-normal"));
        auto segment = [&](int i) { return test::itemBelow(picker, QStringLiteral("segment%1").arg(i)); };
        QCOMPARE(picker->property("currentIndex").toInt(), 0);
        segment(0)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window_.get(), Qt::Key_Right);
        QCOMPARE(picker->property("currentIndex").toInt(), 1);
        QVERIFY(segment(1)->hasActiveFocus());
        QTest::keyClick(window_.get(), Qt::Key_Right);
        QTest::keyClick(window_.get(), Qt::Key_Right);  // past the last: stays
        QCOMPARE(picker->property("currentIndex").toInt(), 2);
        QVERIFY(segment(2)->hasActiveFocus());
        QTest::keyClick(window_.get(), Qt::Key_Left);
        QCOMPARE(picker->property("currentIndex").toInt(), 1);
        // Only the chosen segment is a stop of the Tab chain.
        QVERIFY(segment(1)->activeFocusOnTab());
        QVERIFY(!segment(0)->activeFocusOnTab());
        const int count = gallery_->property("activations").toInt();
        QTest::keyClick(window_.get(), Qt::Key_Space);
        QCOMPARE(gallery_->property("activations").toInt(), count + 1);
        QCOMPARE(picker->property("currentIndex").toInt(), 1);
        // A click chooses as well.
        QTest::mouseClick(window_.get(), Qt::LeftButton, {}, centre(segment(0)));
        QCOMPARE(picker->property("currentIndex").toInt(), 0);
    }

    // A button's fill under the pointer and while pressed is the theme's, and follows a change
    // of scheme while the pointer stays. The icon button rests without a fill of its own, so
    // only the scheme can bring its fill up to date.
    void theStateFillFollowsTheScheme() {
        rest();
        Theme& theme = program_->theme();
        QVERIFY(test::paletteColor("selection", ColorScheme::light) != test::paletteColor("selection", ColorScheme::dark));
        QQuickItem* button = item(QStringLiteral("iconButton-normal"));
        auto fill = [&] { return button->property("stateFill").value<QColor>(); };
        QTest::mouseMove(window_.get(), centre(button));
        QTRY_VERIFY(button->property("hovered").toBool());
        for (auto scheme : {ColorScheme::light, ColorScheme::dark, ColorScheme::light}) {
            theme.setScheme(scheme);
            QCOMPARE(fill(), theme.hoverFill());
        }
        QTest::mousePress(window_.get(), Qt::LeftButton, {}, centre(button));
        QTRY_VERIFY(button->property("pressed").toBool());
        for (auto scheme : {ColorScheme::dark, ColorScheme::light}) {
            theme.setScheme(scheme);
            QCOMPARE(fill(), theme.pressedFill());
        }
        // Let go outside: no activation.
        QTest::mouseMove(window_.get(), QPoint(2, 2));
        QTest::mouseRelease(window_.get(), Qt::LeftButton, {}, QPoint(2, 2));
        QTRY_VERIFY(!button->property("hovered").toBool());
        QCOMPARE(fill(), QColor(Qt::transparent));
    }

    // The controls that are no buttons of ButtonBase fill a part of themselves by their state:
    // under the pointer (or pressed) that fill is the theme's in either scheme, also where the
    // fill at rest is none of the theme's colours (the sidebar's row).
    void everyControlsFillFollowsTheScheme_data() {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<QByteArray>("part");  // the item that carries the fill
        QTest::addColumn<bool>("pressed");
        QTest::newRow("sidebar row") << QStringLiteral(
            "ConversationDelegate { width: 240; index: 0; title: \"Ein Chat\"; source: \"claudeCode\";"
            " projectLine: \"\"; isAutomated: false; isArchived: false; inCollection: false; hasHit: false;"
            " snippet: \"\"; hitLine: \"\"; isSelected: false }")
                                     << QByteArray("background") << false;
        QTest::newRow("choice box") << QStringLiteral("ChoiceBox { model: [\"Eins\", \"Zwei\"] }")
                                    << QByteArray("background") << false;
        QTest::newRow("switch") << QStringLiteral("ToggleSwitch { text: \"Schalter\" }") << QByteArray("indicator")
                                << false;
        QTest::newRow("slider") << QStringLiteral("ThemedSlider { width: 160 }") << QByteArray("handle") << true;
    }

    void everyControlsFillFollowsTheScheme() {
        QFETCH(QString, qml);
        QFETCH(QByteArray, part);
        QFETCH(bool, pressed);
        rest();
        Theme& theme = program_->theme();
        theme.setScheme(ColorScheme::light);
        QQmlComponent component(&program_->engine());
        component.setData(("import Brinquell\n" + qml).toUtf8(), QUrl(QStringLiteral("qrc:/StateFillTest.qml")));
        std::unique_ptr<QObject> made(component.create());
        QVERIFY2(made, qPrintable(component.errorString()));
        auto* control = qobject_cast<QQuickItem*>(made.get());
        control->setParentItem(window_->contentItem());
        control->setZ(100);
        auto* filled = control->property(part.constData()).value<QQuickItem*>();
        QVERIFY(filled);
        auto fill = [&] { return filled->property("color").value<QColor>(); };
        const QPoint at = filled->mapToScene(QPointF(filled->width() / 2, filled->height() / 2)).toPoint();
        QTest::mouseMove(window_.get(), at);
        QTRY_VERIFY(control->property("hovered").toBool());
        if (pressed) {
            QTest::mousePress(window_.get(), Qt::LeftButton, {}, at);
            QTRY_VERIFY(control->property("pressed").toBool());
        }
        for (auto scheme : {ColorScheme::dark, ColorScheme::light, ColorScheme::dark}) {
            theme.setScheme(scheme);
            QCOMPARE(fill(), pressed ? theme.pressedFill() : theme.hoverFill());
        }
        if (pressed) QTest::mouseRelease(window_.get(), Qt::LeftButton, {}, at);
        theme.setScheme(ColorScheme::light);
        QTest::mouseMove(window_.get(), QPoint(2, 2));
    }

    // The tooltip shows after the pointer rests on the control, and goes when it leaves.
    void theToolTipShowsOnHover() {
        rest();
        QVERIFY(test::shownToolTip(window_.get()).isEmpty());
        QTest::mouseMove(window_.get(), centre(item(QStringLiteral("iconButton-normal"))));
        QTRY_COMPARE(test::shownToolTip(window_.get()), QStringLiteral("Importieren"));
        QTest::mouseMove(window_.get(), QPoint(2, 2));
        QTRY_VERIFY(test::shownToolTip(window_.get()).isEmpty());
    }

    // The window wiring hands the reading settings to the theme's reading styles.
    void theReadingStylesFollowTheSettings() {
        program_->settings().setFontSize(18);
        program_->settings().setSerifFont(true);
        QCOMPARE(program_->theme().reading().pointSizeF(), 18 * 0.75);
        QCOMPARE(program_->theme().reading().styleHint(), QFont::Serif);
        program_->settings().setSerifFont(false);
        QVERIFY(program_->theme().reading().styleHint() != QFont::Serif);
    }
};

QTEST_MAIN(ControlsWindowTest)
#include "ControlsWindowTest.moc"
