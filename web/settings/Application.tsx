import { usePage, useWindowState } from "../app/PageContext";
import { runAction } from "../session/runAction";
import { saveSettings } from "./apply";
import { CheckBox, SettingChoice } from "./controls";
import { enableNotifications } from "./enableNotifications";

export function Application() {
  const page = usePage();
  const { native, state } = page;
  const settings = useWindowState((s) => s.settings);
  const keepInTray = (background: boolean) => runAction(page, () => saveSettings(page, { ...settings, background }));
  const startWithComputer = (autostart: boolean) =>
    runAction(page, async () => {
      await native.setAutostart(autostart);
      // The settings in effect now: a change made while the switch was pending stays.
      await saveSettings(page, { ...state.get().settings, autostart });
    });
  const notifications = () =>
    runAction(page, async () => {
      await enableNotifications(native);
      await saveSettings(page, { ...state.get().settings, notifications: true });
    });

  return (
    <>
      <h2>Application</h2>
      <CheckBox
        label="Keep running in the tray after closing"
        checked={settings.background}
        onChange={(on) => void keepInTray(on)}
      />
      <CheckBox
        label="Start with the computer"
        checked={settings.autostart}
        onChange={(on) => void startWithComputer(on)}
      />
      <SettingChoice label="Theme" setting="theme" options={["system", "light", "dark"]} />
      <p>Language: English. Notifications follow your system preferences.</p>
      <div className="actions">
        <button type="button" onClick={() => void notifications()}>
          Enable notifications
        </button>
        <button type="button" disabled>
          Check signed updates
        </button>
      </div>
    </>
  );
}
