import { AiPreferences } from "./AiPreferences";
import { Application } from "./Application";
import { PrivacySupport } from "./PrivacySupport";
import { WritingAssistance } from "./WritingAssistance";

export function SettingsPage() {
  return (
    <div className="settings-grid">
      <WritingAssistance />
      <section>
        <AiPreferences />
        <Application />
        <PrivacySupport />
      </section>
    </div>
  );
}
