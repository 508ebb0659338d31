/*
 * Builds a sidebar model from whichever stores the environment has, then wires selection and
 * snippet colours to it.
 */
#include "SidebarModelFactory.h"

#include "ViewEnvironment.h"
#include "models/SidebarModel.h"
#include "stores/AppState.h"
#include "theme/Theme.h"

namespace brinquell {

SidebarModel* makeSidebarModel(const ViewEnvironment& env) {
    // Without both stores the model comes back empty, with neither selection nor colours
    // connected.
    if (!env.library || !env.collections) return new SidebarModel;
    auto* model = new SidebarModel(*env.library, *env.collections);
    if (env.appState) model->followSelection(*env.appState);
    if (const Theme* theme = env.theme) {
        auto colour = [model, theme] {
            RichTextStyle style;
            style.codeBackground = theme->codeBackground();
            style.highlight = theme->highlight();
            // Secondary text on the highlight is too faint in the dark scheme.
            style.highlightText = theme->primaryText();
            style.monoFamily = theme->mono().family();
            model->setRichTextStyle(style);
        };
        colour();
        // The model as context ends the connection when it is destroyed, so the captured pointer
        // never dangles.
        QObject::connect(theme, &Theme::schemeChanged, model, colour);
    }
    return model;
}

}  // namespace brinquell
