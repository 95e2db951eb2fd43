import { usePage, useWindowState } from "../app/PageContext";
import { updateSetting } from "./apply";
import { toggleCategory } from "./inputs";
import { runAction } from "../session/runAction";
import { CheckBox, SettingCheck, SettingChoice, SettingList, SettingNumber, SettingText } from "./controls";

const CATEGORIES = ["precision", "register", "sense", "collocation", "repetition"] as const;

function Categories() {
  const page = usePage();
  const categories = useWindowState((state) => state.settings.categories);
  return (
    <>
      <p>Categories</p>
      {CATEGORIES.map((category) => (
        <CheckBox
          key={category}
          label={category}
          checked={categories.includes(category)}
          onChange={(ticked) =>
            void updateSetting(
              page,
              "categories",
              toggleCategory(page.state.get().settings.categories, category, ticked),
            )
          }
        />
      ))}
    </>
  );
}

export function WritingAssistance() {
  const page = usePage();
  const { native, state } = page;
  const registerShortcut = () =>
    runAction(page, async () => {
      await native.invoke("set_shortcut", { shortcut: state.get().settings.shortcut });
      state.set({ statusText: "Shortcut registered." });
    });
  const checkAccessibility = () =>
    runAction(page, async () => {
      state.set({ statusText: JSON.stringify(await native.invoke("native_status")) });
    });
  const requestPermission = () => runAction(page, () => native.invoke("request_permission"));

  return (
    <section>
      <h2>Writing assistance</h2>
      <p>
        External assistance can read up to 400 characters around your selection in supported fields. It sends that
        context and your preferences to Quillory and OpenAI. Password fields are blocked, but sensitive information
        cannot always be identified. Uncheck context access or use Pause to stop further analysis.
      </p>
      <SettingChoice label="Assistance mode" setting="mode" options={["manual", "automatic", "hybrid"]} />
      <p className="muted">
        Manual uses your shortcut. Automatic checks nearby wording in allowed apps. Hybrid also enables the manual
        shortcut; manual requests take priority.
      </p>
      <SettingCheck
        label="Allow selected text and nearby context from other apps to be sent to Quillory and OpenAI for AI analysis"
        setting="contextConsent"
      />
      <SettingCheck label="Allow automatic checks in listed apps" setting="autoConsent" />
      <SettingCheck label="Wait until typing stops" setting="pauseWhileTyping" />
      <Categories />
      <SettingList label="Allowed app process names / bundle IDs" setting="allowApps" />
      <SettingList label="Excluded apps" setting="excludeApps" />
      <SettingChoice
        label="Preferred action"
        setting="preferredAction"
        options={[
          ["preview", "Preview"],
          ["copy", "Copy"],
        ]}
      />
      <SettingChoice
        label="Floating panel"
        setting="floating"
        options={[
          ["corner", "Screen corner"],
          ["near-selection", "Near selection when available"],
        ]}
      />
      <p>Near-selection placement uses an available text anchor; otherwise the assistant opens in a screen corner.</p>
      <SettingText label="Shortcut" setting="shortcut" />
      <button type="button" onClick={() => void registerShortcut()}>
        Register shortcut
      </button>
      <SettingNumber label="Check interval (seconds)" setting="frequencyMs" min={15} max={300} />
      <SettingNumber label="Idle delay (milliseconds)" setting="delayMs" min={500} />
      <SettingNumber label="Minimum calibrated confidence" setting="minimumConfidence" min={0} max={1} step={0.05} />
      <p className="muted">
        The current backend does not provide calibrated confidence. A value above zero withholds automatic suggestions.
        Zero permits reviewed suggestions without a confidence claim.
      </p>
      <div className="actions">
        <button type="button" onClick={() => void checkAccessibility()}>
          Check accessibility
        </button>
        {page.isMac && (
          <button type="button" onClick={() => void requestPermission()}>
            Request macOS permission
          </button>
        )}
      </div>
    </section>
  );
}
