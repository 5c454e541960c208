'use strict';
// The remote-config document served at /remote-config.json: every key the app reads, as text, with the app's own
// defaults, plus the banner texts that the promo entries name. Tests overwrite the file in the data directory.

function mediaBaseURL() {
  const port = Number(process.env.TESVANE_SERVER_PORT || 1337);
  return process.env.TESVANE_MEDIA_URL || `http://media.localhost:${port}/media`;
}

function defaultRemoteConfig(media = mediaBaseURL()) {
  return {
    // Integers (sent as text, read by the integer reader).
    ads_disabled: '0',
    ads_inter_timeout: '20',
    ads_inter_swipe_step: '30',
    ads_inter_downloads: '3',
    ads_inter_category_timeout: '40',
    ads_native_step: '4',
    ads_banner_reload: '40',
    load_threads: '4',
    secret_wallpaper: '1',
    early_access_items: '3',
    onboarding_disable_skip: '0',
    onboarding_start_delay: '0',
    inter_show_after_close_wallpaper: '0',
    // Texts.
    ads_banner_position: 'bottom',
    privacy_policy_link: `${media}/legal/privacy.html`,
    terms_of_use_link: `${media}/legal/terms.html`,
    onboarding_skip: 'Skip',
    onboarding_welcome_title: 'Welcome to Tesvane',
    onboarding_welcome_text: 'Thousands of wallpapers made for your screen.',
    onboarding_next: 'Next',
    onboarding_instructions_title: 'Set it in seconds',
    onboarding_instructions_text: 'Save a wallpaper, then pick it in Settings.',
    onboarding_instructions_video_url: `${media}/onboarding/instructions.mp4`,
    onboarding_notifications_title: 'Never miss new ones',
    onboarding_notifications_text: 'We tell you when fresh wallpapers arrive.',
    onboarding_notifications_allow: 'Allow',
    onboarding_not_now: 'Not now',
    onboarding_done_title: 'All set',
    onboarding_done_text: 'Enjoy your new wallpapers.',
    onboarding_done_button: 'Start',
    onboarding_done_free: 'Continue for free',
    // Keyed texts; an empty ad-unit id means the app's built-in one.
    onboard_v2_screen1_title: 'Wallpapers for every mood',
    onboard_v2_screen1_text: 'New pictures every day.',
    onboard_v2_screen1_button: 'Continue',
    onboard_v2_screen1_background: JSON.stringify([`${media}/onboarding/screen1.jpg`]),
    onboard_v2_screen2_title: 'Live wallpapers',
    onboard_v2_screen2_text: 'Press and hold to bring them to life.',
    onboard_v2_screen2_button: 'Get started',
    onboard_v2_screen2_background: JSON.stringify([`${media}/onboarding/screen2.jpg`, `${media}/onboarding/screen2.mp4`]),
    secret_wallpaper_title: 'Secret wallpaper',
    secret_wallpaper_text: 'Watch a short video to unlock it.',
    admob_banner: '',
    admob_interstitial: '',
    admob_reward: '',
    // Banner texts of the promo entries (their "text" field names these keys).
    promo_text_1: 'Get this wallpaper in our other app',
    promo_text_2: 'More like this in our sister app',
  };
}

module.exports = { defaultRemoteConfig, mediaBaseURL };
