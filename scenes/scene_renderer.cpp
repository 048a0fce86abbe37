/*
 * Draws one frame: it optionally writes the time line, clears the canvas, then asks scheduleFor
 * which scenes t shows and draws them in order, signature first. The first failing step's status
 * is returned at once.
 */
#include "scenes/scene_renderer.h"

#include <string>

#include "platform/time_line.h"
#include "scenes/greetings_scene.h"
#include "scenes/invitation_scene.h"
#include "scenes/signature_bounce.h"
#include "scenes/slogan_scroller.h"
#include "scenes/text_run.h"
#include "scenes/timeline.h"
#include "scenes/wave_backdrop.h"

SceneRenderer::SceneRenderer(bool writeTimeLines) : writeTimeLines_(writeTimeLines) {}

Status SceneRenderer::renderFrame(const Canvas& canvas, const TextureFactory& factory, double t) {
    if (writeTimeLines_) {
        if (Status s = writeTimeLine(t); !s) return s;
    }
    // The colour is worked out once per frame and shared by every scene through the target.
    const std::uint32_t colour = textColour(pulse(t));
    const auto [width, height] = canvas.logicalSize();
    if (Status s = canvas.setDrawColor(ClearColour.red, ClearColour.green, ClearColour.blue, 255); !s) return s;
    if (Status s = canvas.clear(); !s) return s;
    // Without a logical size every layout would divide by zero.
    if (width <= 0 || height <= 0) return PlatformError{std::string(NoLogicalSizeText)};

    const SceneTarget target{canvas, factory, colour, width, height};
    const SceneSchedule schedule = scheduleFor(t);
    if (schedule.signatureTime) {
        if (Status s = SignatureBounce::draw(target, *schedule.signatureTime); !s) return s;
    }
    // The invitation and greetings return directly, since scheduleFor never sets them together
    // with the wave or slogan.
    if (schedule.invitation) return InvitationScene::draw(target, t);
    if (schedule.greetings) return GreetingsScene::draw(target, t);
    // The wave goes first so the slogan lands on top of it.
    if (schedule.wave) {
        if (Status s = WaveBackdrop::draw(target, t); !s) return s;
    }
    if (schedule.slogan) return SloganScroller::draw(target, t);
    return okStatus();
}
