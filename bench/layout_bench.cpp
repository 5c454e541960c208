// A layout pass over one screen of about fifty constraints (a popup card over a header, a title, an image,
// a row of three buttons and a footer), with inequalities, optional priorities and text: a pass that finds
// nothing changed, and a whole pass after a constant changes (the full solve).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/LayoutEngine.h"
#include "platform/uikit/View.h"

namespace {

using uikit::LayoutConstraint;
using uikit::Rect;
using uikit::View;

// One screen's view tree and constraints, built once per benchmark run; the constructor activates
// every constraint and lays the screen out before any timing starts.
struct Screen {
  // The root's 375 by 812 frame is the screen the constraints resolve against.
  std::shared_ptr<View> root = std::make_shared<View>(Rect(0, 0, 375, 812));
  // Kept apart from the others so a benchmark can change its constant after activation.
  std::shared_ptr<LayoutConstraint> headerHeight;
  // Every constraint passed through on(), in order; activated together and counted for the report.
  std::vector<std::shared_ptr<LayoutConstraint>> all;

  // Makes a view of type T, switches off autoresizing-mask constraints so only the constraints
  // added here place it, and adds it under root.
  template <class T = View>
  std::shared_ptr<T> add() {
    auto v = std::make_shared<T>();
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(v);
    return v;
  }
  // Only sets the priority and collects the constraint; nothing is active until
  // activateConstraints runs at the end of the constructor.
  void on(std::shared_ptr<LayoutConstraint> c, float priority = uikit::kLayoutPriorityRequired) {
    c->setPriority(priority);
    all.push_back(std::move(c));
  }

  Screen() {
    auto header = add();
    auto title = add<uikit::Label>();
    title->setText("Choose a wallpaper");
    auto close = add();
    auto card = add();
    auto image = add();
    auto caption = add<uikit::Label>();
    caption->setNumberOfLines(0);
    caption->setText("Saved wallpapers appear in the album of the same name in Photos");
    std::shared_ptr<View> buttons[3] = {add(), add(), add()};
    auto footer = add();
    auto badge = add();

    // Built here but registered through on() below like the rest, so it is also in all.
    headerHeight = header->heightAnchor().constraintEqualToConstant(64);
    on(header->topAnchor().constraintEqualToAnchor(root->topAnchor()));
    on(header->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()));
    on(header->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()));
    on(headerHeight);
    on(title->centerXAnchor().constraintEqualToAnchor(header->centerXAnchor()));
    on(title->centerYAnchor().constraintEqualToAnchor(header->centerYAnchor()));
    on(title->leadingAnchor().constraintGreaterThanOrEqualToAnchor(header->leadingAnchor(), 16));
    on(close->trailingAnchor().constraintEqualToAnchor(header->trailingAnchor(), -8));
    on(close->centerYAnchor().constraintEqualToAnchor(header->centerYAnchor()));
    on(close->widthAnchor().constraintEqualToConstant(44));
    on(close->heightAnchor().constraintEqualToAnchor(close->widthAnchor()));
    on(title->trailingAnchor().constraintLessThanOrEqualToAnchor(close->leadingAnchor(), -8));
    // The card: at most 400 wide, the screen less 40 where it fits, centred below the header.
    on(card->widthAnchor().constraintLessThanOrEqualToConstant(400));
    // Below required, so the 400 cap wins on wide roots; on this 375-wide root it asks for 335.
    on(card->widthAnchor().constraintEqualToAnchor(root->widthAnchor(), -40),
       uikit::kLayoutPriorityDefaultHigh);
    on(card->centerXAnchor().constraintEqualToAnchor(root->centerXAnchor()));
    on(card->topAnchor().constraintGreaterThanOrEqualToAnchor(header->bottomAnchor(), 20));
    // Priority 500 centring gives way to the required gap of at least 20 below the header.
    on(card->centerYAnchor().constraintEqualToAnchor(root->centerYAnchor()), 500);
    on(image->topAnchor().constraintEqualToAnchor(card->topAnchor(), 12));
    on(image->leadingAnchor().constraintEqualToAnchor(card->leadingAnchor(), 12));
    on(image->trailingAnchor().constraintEqualToAnchor(card->trailingAnchor(), -12));
    // With the 420 cap below, image width is at most 420 / 1.5 = 280, so the card (image width
    // plus 24) is at most 304 and the high-priority width of 335 cannot be fully met.
    on(image->heightAnchor().constraintEqualToAnchorMultiplier(image->widthAnchor(), 1.5));
    on(image->heightAnchor().constraintLessThanOrEqualToConstant(420));
    on(caption->topAnchor().constraintEqualToAnchor(image->bottomAnchor(), 8));
    on(caption->leadingAnchor().constraintEqualToAnchor(image->leadingAnchor()));
    on(caption->trailingAnchor().constraintEqualToAnchor(image->trailingAnchor()));
    // Button 0 is pinned to the card's left edge; buttons 1 and 2 follow 8 apart and match button
    // 0's width, and the last is pinned to the right edge after the loop.
    for (int i = 0; i < 3; ++i) {
      auto& b = buttons[i];
      on(b->topAnchor().constraintEqualToAnchor(caption->bottomAnchor(), 12));
      on(b->heightAnchor().constraintEqualToConstant(44));
      on(b->widthAnchor().constraintGreaterThanOrEqualToConstant(60));
      if (i == 0) {
        on(b->leadingAnchor().constraintEqualToAnchor(card->leadingAnchor(), 12));
      } else {
        on(b->leadingAnchor().constraintEqualToAnchor(buttons[i - 1]->trailingAnchor(), 8));
        on(b->widthAnchor().constraintEqualToAnchor(buttons[0]->widthAnchor()));
      }
    }
    on(buttons[2]->trailingAnchor().constraintEqualToAnchor(card->trailingAnchor(), -12));
    // The card's height comes from its content: 12 below the button row.
    on(card->bottomAnchor().constraintEqualToAnchor(buttons[0]->bottomAnchor(), 12));
    on(footer->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()));
    on(footer->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()));
    on(footer->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor()));
    on(footer->heightAnchor().constraintEqualToConstant(50));
    on(footer->topAnchor().constraintGreaterThanOrEqualToAnchor(card->bottomAnchor(), 10));
    on(badge->widthAnchor().constraintEqualToConstant(20));
    on(badge->heightAnchor().constraintEqualToConstant(20));
    on(badge->centerXAnchor().constraintEqualToAnchor(card->trailingAnchor()));
    on(badge->centerYAnchor().constraintEqualToAnchor(card->topAnchor()));
    // Low priority, so the badge's required centring on the card's top corner takes precedence.
    on(badge->topAnchor().constraintGreaterThanOrEqualToAnchor(header->bottomAnchor()), 250);
    // All constraints are activated in one call after they are collected.
    LayoutConstraint::activateConstraints(all);
    // The first layout runs here, so the timed loops start from a laid-out screen.
    root->layoutIfNeeded();
  }
};

// Calls the solver directly each iteration with nothing changed since the constructor's layout.
void BM_UnchangedScreen(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) {
    uikit::LayoutEngine::solveConstraints(*screen.root);
    // Reads the header's frame so the solve's result is used.
    benchmark::DoNotOptimize(screen.root->subviews().front()->frame());
  }
  state.counters["constraints"] = static_cast<double>(screen.all.size());
}

// Alternates the header height between 64 and 88, so every iteration is a real change followed by
// a full layout.
void BM_PassAfterAConstantChange(benchmark::State& state) {
  Screen screen;
  bool tall = false;
  for (auto _ : state) {
    tall = !tall;
    screen.headerHeight->setConstant(tall ? 88 : 64);
    screen.root->layoutIfNeeded();
  }
}

}  // namespace

BENCHMARK(BM_UnchangedScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PassAfterAConstantChange)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  // Set once before any benchmark runs, since both build views on the main run loop.
  foundation::RunLoop::main().setVirtual(true);
  benchmark::Initialize(&argc, argv);
  // Exits with 1 when an argument is not a benchmark flag.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
