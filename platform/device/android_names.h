#pragma once

#include <QLatin1String>

// Android's own names for the classes, constants and methods the system reaches, so
// that a caller and a runtime agree on them letter for letter.
namespace platform::android {

struct ClassName {
    static constexpr QLatin1String Activity{"android.app.Activity"};
    static constexpr QLatin1String Context{"android.content.Context"};
    static constexpr QLatin1String ContentResolver{"android.content.ContentResolver"};
    static constexpr QLatin1String Toast{"android.widget.Toast"};
};

struct Method {
    static constexpr QLatin1String currentActivity{"currentActivity"};
    static constexpr QLatin1String getApplicationContext{"getApplicationContext"};
    static constexpr QLatin1String getContentResolver{"getContentResolver"};
    static constexpr QLatin1String runOnUiThread{"runOnUiThread"};
    static constexpr QLatin1String exists{"exists"};
    static constexpr QLatin1String fromFile{"fromFile"};
    static constexpr QLatin1String startActivity{"startActivity"};
    static constexpr QLatin1String insert{"insert"};
    static constexpr QLatin1String makeText{"makeText"};
    static constexpr QLatin1String setText{"setText"};
    static constexpr QLatin1String show{"show"};
};

struct Intent {
    static constexpr QLatin1String ACTION_SEND{"android.intent.action.SEND"};
    static constexpr QLatin1String EXTRA_SUBJECT{"android.intent.extra.SUBJECT"};
    static constexpr QLatin1String EXTRA_TEXT{"android.intent.extra.TEXT"};
    static constexpr QLatin1String EXTRA_STREAM{"android.intent.extra.STREAM"};
};

// The columns of MediaStore.Images.ImageColumns and MediaStore.Video.VideoColumns.
struct MediaColumns {
    static constexpr QLatin1String DATA{"_data"};
    static constexpr QLatin1String MIME_TYPE{"mime_type"};
    static constexpr QLatin1String TITLE{"title"};
    static constexpr QLatin1String DESCRIPTION{"description"};
    static constexpr QLatin1String WIDTH{"width"};
    static constexpr QLatin1String HEIGHT{"height"};
    static constexpr QLatin1String DATE_TAKEN{"datetaken"};
    static constexpr QLatin1String RESOLUTION{"resolution"};
    static constexpr QLatin1String DURATION{"duration"};
};

struct MediaStore {
    static constexpr QLatin1String Images_EXTERNAL_CONTENT_URI{"content://media/external/images/media"};
    static constexpr QLatin1String Video_EXTERNAL_CONTENT_URI{"content://media/external/video/media"};
};

struct Toast {
    static constexpr int LENGTH_SHORT = 0;
    static constexpr int LENGTH_LONG = 1;
};

} // namespace platform::android
