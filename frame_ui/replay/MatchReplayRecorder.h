#pragma once

#include "frame_ui/replay/ReplayBase.h"

#include <string>

// The recorder of match rooms: the match layout, its table record from the enter record, a
// player record per server record of the table; a saved file goes to the replay server when the
// room asks for it.
class CMatchReplayRecorder : public CReplayBase
{
public:
    // The game ini's settings of the replay server: an ftp, ftps, http or https address, or a
    // bare host for ftp://host/; the login (sent only over TLS); FtpActive 0 asks for passive FTP,
    // which a server behind a firewall may need, else the data connection is active.
    static constexpr const char* SETTINGS_SECTION = "REPLAY";
    static constexpr const char* UPLOAD_URL_KEY = "UploadUrl";
    static constexpr const char* USER_KEY = "User";
    static constexpr const char* PASSWORD_KEY = "Password";
    static constexpr const char* FTP_ACTIVE_KEY = "FtpActive";

    CMatchReplayRecorder() : CReplayBase(ReplayLayout::Match) {}

    void WriteTable() override;
    void WritePlayer(u32 nChair) override;
    // The enter record's head and the server records of the seats, then the stage's
    // elimination-round banner.
    void StartPlayback() override;

protected:
    void OnFileSaved(const std::string& path) override;
};
