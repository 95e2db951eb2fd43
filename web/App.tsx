import { isAssistantWindow } from "./windowKind";
import { AssistantPanel } from "./assistant/AssistantPanel";
import { MainShell } from "./shell/MainShell";

export function App() {
  return isAssistantWindow ? <AssistantPanel /> : <MainShell />;
}
