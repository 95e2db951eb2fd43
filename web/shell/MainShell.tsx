import { AccountArea } from "./AccountArea";
import { StatusLine } from "./StatusLine";

export function MainShell() {
  return (
    <div className="shell">
      <div className="workspace">
        <header>
          <div className="row">
            <AccountArea />
          </div>
        </header>
        <main id="main-content" tabIndex={-1}>
          <h1>Quillory</h1>
          <p>A word closer.</p>
          <StatusLine />
        </main>
      </div>
    </div>
  );
}
