import { usePage, useWindowState } from "../app/PageContext";
import { updateSetting } from "../settings/apply";
import { nextTheme } from "../settings/inputs";
import { AccountArea } from "./AccountArea";

export function Header() {
  const page = usePage();
  const section = useWindowState((state) => state.section);
  const theme = useWindowState((state) => state.settings.theme);
  return (
    <header>
      <span>{section}</span>
      <div className="row">
        <button type="button" className="quiet" onClick={() => void updateSetting(page, "theme", nextTheme(theme))}>
          ◐ Theme
        </button>
        <AccountArea />
      </div>
    </header>
  );
}
