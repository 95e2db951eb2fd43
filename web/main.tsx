import "@fontsource-variable/dm-sans/wght.css";
import "./styles.css";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./App";
import { createPage } from "./app/page";
import { native } from "./desktop/native";
import { serviceOrigin } from "./service/serviceOrigin";
import { isAssistantWindow } from "./windowKind";

const page = createPage({ native, isAssistantWindow, serviceOrigin });

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App page={page} />
  </StrictMode>,
);
