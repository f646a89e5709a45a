/*
 * Fills the screen's two text lines: opening sets the title and a zero score, later calls rewrite
 * the score, and the shown text can be read back.
 */
#include "HelloScreen.h"

#include "Engine/Reflect/Register.h"

bool HelloScreen::OnInit(std::any arg) {
    if (engine::Text* t = title.TryGet()) {
        // The pointer form of any_cast gives null for an empty or differently typed argument
        // instead of throwing, and the default title is used.
        const std::string* text = std::any_cast<std::string>(&arg);
        t->set_text(text ? *text : "Hello, Tessor!");
    }
    SetScore(0);
    return true;
}

void HelloScreen::SetScore(int value) {
    if (engine::Text* t = score.TryGet()) t->set_text("Turns: " + std::to_string(value));
}

std::string HelloScreen::ScoreText() const {
    engine::Text* t = score.TryGet();
    return t ? t->text() : std::string();
}

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<HelloScreen>("HelloScreen")
        .Constructible()
        .Field("title", &HelloScreen::title)
        .Field("score", &HelloScreen::score);
}
