import { usePage } from "../app/PageContext";
import { accountPreferences, savePreferences } from "../service/routes";
import { runAction } from "../session/runAction";
import { saveSettings } from "./apply";
import { mergeAccountPreferences, pickAiPreferences } from "./model";
import { SettingChoice, SettingList, SettingNumber } from "./controls";

/** A reply's preferences count only when there is something in them. */
function hasPreferences(value: unknown): boolean {
  if (value === undefined || value === null) return false;
  return typeof value !== "object" || Object.keys(value).length > 0;
}

export function AiPreferences() {
  const page = usePage();
  const { client, state } = page;
  const sync = () =>
    runAction(page, async () => {
      await savePreferences(client, pickAiPreferences(state.get().settings));
      state.set({ statusText: "AI preferences synced. Privacy permissions stay on this device." });
    });
  const load = () =>
    runAction(page, async () => {
      const preferences = await accountPreferences(client);
      if (hasPreferences(preferences))
        await saveSettings(page, mergeAccountPreferences(state.get().settings, preferences));
    });

  return (
    <>
      <h2>AI preferences</h2>
      <SettingChoice
        label="Register"
        setting="register"
        options={["natural", "formal", "literary", "conversational"]}
      />
      <SettingList label="Genres" setting="genres" />
      <SettingChoice label="Explanation detail" setting="detail" options={["brief", "detailed"]} />
      <SettingNumber label="Maximum alternatives" setting="count" min={1} max={5} />
      <p className="muted">The server may return fewer alternatives when evidence is limited.</p>
      <div className="actions">
        <button type="button" onClick={() => void sync()}>
          Sync preferences
        </button>
        <button type="button" onClick={() => void load()}>
          Load account preferences
        </button>
      </div>
    </>
  );
}
