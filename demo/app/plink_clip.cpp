// An unattended clip: the run's frames, each one recorded, into a movie that replaces its
// file only when it is whole.
#include <SDL.h>

#include "plink_app.h"
#include "plink_codec_chooser.h"

void CPlinkApp::RecordClip(const plink::ClipOptions& clip, const framework::RunOptions& options, std::ostream& out,
                           bool terminal) {
    m_Clip = clip;
    m_pClipProgress = std::make_unique<media::ClipProgress>(out, terminal, clip.file, clip.frames);
    m_Recorder.SetLog(m_pClipProgress->Log());
    m_Recorder.SetProgress([this](int written) { m_pClipProgress->Frame(written); });
    m_Recorder.SetCodecChooser(std::make_unique<NamedCodecChooser>(clip.encoder));
    m_Recorder.SetWholeMoviesOnly(true);
    // The interactive limit keeps "capture.avi"-like names; a clip may be any path.
    m_Recorder.SetMaxFileNameLength(clip.file.size());
    m_Recorder.SetFailureHandler([this] {
        m_bRecording = false;
        UpdateMenu();
        PostMessage(framework::Message::Close());
    });
    if (options.headless) {
        // The framework draws nothing without a window unless told where to: the frames
        // are the clip, so they are drawn by OpenGL in SDL's off-screen driver, which needs
        // no display (whatever SDL_VIDEODRIVER says: there is to be no window). A device
        // that cannot be made fails the run rather than recording empty frames.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        SetDeviceFactory(framework::MakeGlDeviceFactory());
    }
    // The movie is the creation size, like one recorded from the menu.
    m_bRecording = m_Recorder.Start(m_ClientArea, 400, 300, clip.file);
}

bool CPlinkApp::FinishClip() {
    if (!m_Clip) return false;
    const int recorded = m_Recorder.FrameCount();
    bool whole = false;
    if (recorded == m_Clip->frames)
        whole = m_Recorder.Stop();
    else
        m_Recorder.Cancel();
    m_bRecording = false;
    m_pClipProgress->Finish();
    if (!whole)
        m_pClipProgress->Log() << "plink: " << m_Clip->file << " was not written (" << recorded << " of "
                               << m_Clip->frames << " frames recorded); an earlier file of that name is as it was\n"
                               << std::flush;
    return whole;
}
