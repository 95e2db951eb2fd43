import { usePage, useWindowState } from "../app/PageContext";
import { updateSetting } from "../settings/apply";
import { navigate } from "./navigation";
import { sections } from "./sections";

function AssistanceState() {
  const page = usePage();
  const paused = useWindowState((state) => state.settings.paused);
  const mode = useWindowState((state) => state.settings.mode);
  return (
    <div className="sidebar-bottom">
      <span className="dot" />
      {paused ? "Assistance paused" : `${mode} mode`}
      <button type="button" onClick={() => void updateSetting(page, "paused", !paused)}>
        {paused ? "Resume" : "Pause"}
      </button>
    </div>
  );
}

export function Sidebar() {
  const page = usePage();
  const current = useWindowState((state) => state.section);
  return (
    <aside className="sidebar">
      <a className="logo" href="#" onClick={(event) => event.preventDefault()}>
        <span className="brand">
          q<span>x</span>
        </span>
        <span>
          Quillory
          <small>A word closer.</small>
        </span>
      </a>
      <p className="eyebrow">YOUR WRITING COMPANION</p>
      <nav aria-label="Primary navigation">
        {sections.map(({ name, sign }) => (
          <button
            key={name}
            type="button"
            aria-current={name === current ? "page" : undefined}
            onClick={() => navigate(page, name)}
          >
            <span className="sign">{sign}</span>
            {name}
          </button>
        ))}
      </nav>
      <AssistanceState />
    </aside>
  );
}
