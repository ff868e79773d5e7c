// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

// The drill for the page: new Module.Drill(view), where view has
// showHeading(text) and showValue(text); drill.start() once, then
// drill.nextQuestion() for each press; drill.spokenQuestion(), what a screen
// reader says for the question shown ("" before the first).

#include "clock_random_source.h"
#include "design.h"
#include "question_drill.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>

namespace {

using emscripten::val;

class PageView final : public kavrelo::DrillView {
public:
    explicit PageView(val target)
        : target_(std::move(target))
    {
    }

    void ShowHeading(const std::string &text) override { target_.call<void>("showHeading", text); }
    void ShowValue(const std::string &text) override { target_.call<void>("showValue", text); }

private:
    val target_;
};

class PageDrill {
public:
    explicit PageDrill(val view)
        : view_(std::move(view))
        , drill_(view_, random_)
    {
    }

    void Start() { drill_.Start(); }
    void NextQuestion() { drill_.NextQuestion(); }

    [[nodiscard]] std::string SpokenQuestion() const
    {
        if (drill_.CurrentRow() == 0) {
            return {};
        }
        return kavrelo::design::SpokenQuestion(drill_.QuestionNumber(),
                                               kavrelo::QuestionTable::QuestionValue(drill_.CurrentRow()));
    }

private:
    PageView view_;
    kavrelo::ClockRandomSource random_;
    kavrelo::QuestionDrill drill_;
};

} // namespace

EMSCRIPTEN_BINDINGS(kavrelo)
{
    emscripten::class_<PageDrill>("Drill")
        .constructor<val>()
        .function("start", &PageDrill::Start)
        .function("nextQuestion", &PageDrill::NextQuestion)
        .function("spokenQuestion", &PageDrill::SpokenQuestion);
}
